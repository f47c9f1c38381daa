// The system's hardware database (udev's hwdb), read through libudev when
// the system has it: loaded by its SONAME at the first lookup, never linked.
#pragma once

#include <string>

namespace vornix::adapters {

struct HardwareDatabaseFunctions;

class HardwareDatabase {
 public:
  HardwareDatabase() = default;
  // Releases the database and libudev.
  ~HardwareDatabase();
  HardwareDatabase(const HardwareDatabase&) = delete;
  HardwareDatabase& operator=(const HardwareDatabase&) = delete;

  // The model name (ID_MODEL_FROM_DATABASE) the database gives a device's
  // key ("pci:v00008086d000015B8...", "usb:v0BDAp8153"); empty when it
  // knows none, or there is no database. libudev is loaded and the
  // database opened once, at the first lookup.
  std::string ModelOf(const char* modalias);

 private:
  bool Open();

  bool tried_ = false;
  void* library_ = nullptr;
  const HardwareDatabaseFunctions* functions_ = nullptr;
  void* context_ = nullptr;   // struct udev
  void* database_ = nullptr;  // struct udev_hwdb
};

}  // namespace vornix::adapters
