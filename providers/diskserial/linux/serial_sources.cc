#include "serial_sources.h"

#include <optional>
#include <sstream>

#include "serial_text.h"
#include "sysfs_files.h"

namespace vornix::diskserial {
namespace {

// The unit serial number VPD page: peripheral byte, page code 0x80, a
// big-endian length, then the serial text.
constexpr size_t kVpdHeaderLength = 4;
constexpr unsigned char kVpdUnitSerialPage = 0x80;

bool Take(const std::optional<std::string>& text, const std::string& source, DiskSerial* serial) {
  if (!text || text->empty()) return false;
  *serial = DiskSerial{*text, source};
  return true;
}

bool FromAttribute(const std::string& path, DiskSerial* serial) {
  return Take(ReadAttribute(path), path, serial);
}

bool FromNvmeControllers(const std::string& device, DiskSerial* serial) {
  for (const std::string& name : ListNames(device)) {
    if (name.rfind("nvme", 0) != 0 || name.find('n', 4) != std::string::npos) continue;
    if (FromAttribute(device + "/" + name + "/serial", serial)) return true;
  }
  return false;
}

// USB storage: the SCSI device sits below the USB interface, below the USB
// device, which is the first ancestor with an idVendor attribute.
bool FromUsbDevice(const SystemFiles& files, const std::string& device, DiskSerial* serial) {
  std::optional<std::string> dir = CanonicalPath(device);
  std::string devices = CanonicalPath(files.sysfs).value_or(files.sysfs) + "/devices/";
  while (dir && dir->rfind(devices, 0) == 0) {
    if (PathExists(*dir + "/idVendor")) return FromAttribute(*dir + "/serial", serial);
    dir = ParentPath(*dir);
  }
  return false;
}

bool FromVpdPage(const std::string& path, DiskSerial* serial) {
  std::optional<std::string> page = ReadSmallFile(path, kVpdHeaderLength + 0xFFFF);
  if (!page || page->size() < kVpdHeaderLength ||
      static_cast<unsigned char>((*page)[1]) != kVpdUnitSerialPage) {
    return false;
  }
  size_t length =
      static_cast<unsigned char>((*page)[2]) << 8 | static_cast<unsigned char>((*page)[3]);
  std::string_view text(*page);
  text = text.substr(kVpdHeaderLength, length);
  return Take(TrimSerial(text), path, serial);
}

bool FromUdevDatabase(const SystemFiles& files, const Disk& disk, DiskSerial* serial) {
  constexpr char kKey[] = "E:ID_SERIAL_SHORT=";
  std::string path = files.udev_data + "/b" + DeviceText(disk.number);
  std::optional<std::string> entry = ReadSmallFile(path, 1 << 16);
  if (!entry) return false;
  std::istringstream lines(*entry);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(kKey, 0) == 0)
      return Take(TrimSerial(line.substr(sizeof kKey - 1)), path, serial);
  }
  return false;
}

}  // namespace

bool ReadDiskSerial(const SystemFiles& files, const Disk& disk, DiskSerial* serial) {
  std::string device = disk.dir + "/device";
  return FromAttribute(disk.dir + "/serial", serial) || FromAttribute(device + "/serial", serial) ||
         FromNvmeControllers(device, serial) || FromUsbDevice(files, device, serial) ||
         FromVpdPage(device + "/vpd_pg80", serial) || FromUdevDatabase(files, disk, serial);
}

}  // namespace vornix::diskserial
