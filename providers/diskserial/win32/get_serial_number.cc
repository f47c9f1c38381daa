// GetSerialNumber for Windows: the serial number that the storage driver
// reports for \\.\PhysicalDrive<drive>. The drive is opened without access
// rights, which the storage property query allows, so no privilege is
// needed.
#include <windows.h>
#include <winioctl.h>

#include <cstring>
#include <string_view>

#include "serial_text.h"
#include "vornix/diskserial.h"

namespace {

constexpr char kDrivePrefix[] = "\\\\.\\PhysicalDrive";

// The device path of a drive: the prefix and the number in decimal.
void DrivePath(int32_t drive, char (&path)[32]) {
  char digits[10];
  size_t count = 0;
  auto value = static_cast<uint32_t>(drive);
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  size_t length = sizeof kDrivePrefix - 1;
  std::memcpy(path, kDrivePrefix, length);
  while (count > 0) path[length++] = digits[--count];
  path[length] = '\0';
}

HANDLE OpenDrive(int32_t drive) {
  char path[32];
  DrivePath(drive, path);
  return CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                     nullptr);
}

// The device descriptor into a buffer of the process heap, of the size the
// driver asks for; null on failure. The caller frees it.
STORAGE_DEVICE_DESCRIPTOR* QueryDescriptor(HANDLE drive, DWORD* size) {
  STORAGE_PROPERTY_QUERY query{};
  query.PropertyId = StorageDeviceProperty;
  query.QueryType = PropertyStandardQuery;
  STORAGE_DESCRIPTOR_HEADER header{};
  DWORD returned = 0;
  if (!DeviceIoControl(drive, IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof query, &header,
                       sizeof header, &returned, nullptr) ||
      header.Size < sizeof(STORAGE_DEVICE_DESCRIPTOR)) {
    return nullptr;
  }
  auto* descriptor = static_cast<STORAGE_DEVICE_DESCRIPTOR*>(
      HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, header.Size));
  if (descriptor == nullptr) return nullptr;
  if (!DeviceIoControl(drive, IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof query, descriptor,
                       header.Size, &returned, nullptr)) {
    HeapFree(GetProcessHeap(), 0, descriptor);
    return nullptr;
  }
  *size = returned < header.Size ? returned : header.Size;
  return descriptor;
}

}  // namespace

extern "C" int32_t VORNIX_DISKSERIAL_CALL GetSerialNumber(int32_t drive, char* buffer) {
  if (drive < 0 || buffer == nullptr) return 0;
  HANDLE handle = OpenDrive(drive);
  if (handle == INVALID_HANDLE_VALUE) return 0;
  DWORD size = 0;
  STORAGE_DEVICE_DESCRIPTOR* descriptor = QueryDescriptor(handle, &size);
  CloseHandle(handle);
  if (descriptor == nullptr) return 0;
  int32_t written = 0;
  DWORD offset = descriptor->SerialNumberOffset;
  if (offset != 0 && offset < size) {
    std::string_view field(reinterpret_cast<const char*>(descriptor) + offset, size - offset);
    written = vornix::diskserial::WriteSerial(field, buffer);
  }
  HeapFree(GetProcessHeap(), 0, descriptor);
  return written;
}
