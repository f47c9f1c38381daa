// DescribeSerialNumber: where GetSerialNumber reads, for diagnostic tools,
// found by the same rules.
#include <cstring>
#include <string_view>

#include "disk_finder.h"
#include "serial_sources.h"
#include "vornix/diskserial.h"

namespace vornix::diskserial {
namespace {

// N comes from the array itself, so each field is cut to its own size: a 40-character text in a
// 32-byte field keeps 31 characters, with the NUL at index 31.
template <size_t N>
void CopyCut(char (&field)[N], std::string_view text) {
  size_t length = text.size() < N - 1 ? text.size() : N - 1;
  std::memcpy(field, text.data(), length);
  field[length] = '\0';
}

std::string_view ChoiceText(DiskChoice choice) {
  switch (choice) {
    case DiskChoice::kHoldsRoot:
      return "holds /";
    case DiskChoice::kFirstFixed:
      return "first fixed disk";
    case DiskChoice::kFurtherFixed:
      return "further fixed disk";
  }
  return "";
}

int32_t DescribeDrive(int32_t drive, VornixSerialOrigin* origin) {
  *origin = VornixSerialOrigin{};
  SystemFiles files;
  // A failed lookup does not end the search, since FindDisk can still fall back to the first fixed
  // disk.
  DeviceNumber root = FilesystemDevice("/").value_or(DeviceNumber{});
  Disk disk;
  if (!FindDisk(files, root, drive, &disk)) return 0;
  CopyCut(origin->disk, DiskName(disk));
  CopyCut(origin->choice, ChoiceText(disk.choice));
  DiskSerial serial;
  // Returning here keeps disk and choice filled, while source stays empty from the clearing at the
  // start.
  if (!ReadDiskSerial(files, disk, &serial)) return 0;
  CopyCut(origin->source, serial.source.c_str());
  return 1;
}

}  // namespace
}  // namespace vornix::diskserial

extern "C" VORNIX_DISKSERIAL_EXPORT int32_t DescribeSerialNumber(int32_t drive,
                                                                 VornixSerialOrigin* origin) {
  // Exceptions must not cross the C interface, so one is answered like a missing serial; fields
  // copied before it keep their text.
  try {
    return vornix::diskserial::DescribeDrive(drive, origin);
  } catch (...) {
    return 0;
  }
}
