// libdiskserial.so: the serial number text of a hard disk, read from what
// the kernel (and udev, when present) exposes to every user.
#include "vornix/diskserial.h"

#include "disk_finder.h"
#include "serial_sources.h"
#include "serial_text.h"

namespace vornix::diskserial {
namespace {

int32_t SerialOfDrive(int32_t drive, char* buffer) {
  SystemFiles files;
  DeviceNumber root = FilesystemDevice("/").value_or(DeviceNumber{});
  Disk disk;
  DiskSerial serial;
  if (!FindDisk(files, root, drive, &disk) || !ReadDiskSerial(files, disk, &serial)) return 0;
  return WriteSerial(serial.text, buffer);
}

}  // namespace
}  // namespace vornix::diskserial

extern "C" VORNIX_DISKSERIAL_EXPORT int32_t GetSerialNumber(int32_t drive, char* buffer) {
  // Nothing may escape into a C caller; running out of memory is a failure.
  try {
    return vornix::diskserial::SerialOfDrive(drive, buffer);
  } catch (...) {
    return 0;
  }
}
