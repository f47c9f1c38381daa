// libdiskserial.so: the serial number text of a hard disk, read from what
// the kernel (and udev, when present) exposes to every user.
#include <cstring>

#include "disk_finder.h"
#include "serial_sources.h"
#include "vornix/diskserial.h"

namespace vornix::diskserial {
namespace {

int32_t SerialOfDrive(int32_t drive, char* buffer) {
  SystemFiles files;
  DeviceNumber root = FilesystemDevice("/").value_or(DeviceNumber{});
  Disk disk;
  DiskSerial serial;
  if (!FindDisk(files, root, drive, &disk) || !ReadDiskSerial(files, disk, &serial)) return 0;
  size_t length = std::strlen(serial.text);
  std::memcpy(buffer, serial.text, length + 1);
  return static_cast<int32_t>(length);
}

}  // namespace
}  // namespace vornix::diskserial

extern "C" VORNIX_DISKSERIAL_EXPORT int32_t GetSerialNumber(int32_t drive, char* buffer) {
  // Nothing may escape into a C caller. Only the rarer layouts (layered
  // roots, drives past 0, multipath heads) list directories on the heap;
  // running out of memory there is a failure.
  try {
    return vornix::diskserial::SerialOfDrive(drive, buffer);
  } catch (...) {
    return 0;
  }
}
