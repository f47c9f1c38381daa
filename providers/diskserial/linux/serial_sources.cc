#include "serial_sources.h"

#include <fcntl.h>

#include <string>
#include <string_view>

#include "common/line_reader.h"
#include "common/owned_fd.h"
#include "sysfs_files.h"

namespace vornix::diskserial {
namespace {

// The unit serial number VPD page: peripheral byte, page code 0x80, a
// big-endian length, then the serial text.
constexpr size_t kVpdHeaderLength = 4;
constexpr unsigned char kVpdUnitSerialPage = 0x80;
// Serials are at most a few dozen bytes; this leaves room for any padding
// before one while keeping the page on the stack.
constexpr size_t kVpdReadLimit = 1024;

bool Take(std::string_view raw, const SysPath& path, DiskSerial* serial) {
  if (WriteSerial(raw, serial->text) == 0) return false;
  serial->source = path;
  return true;
}

bool FromAttribute(const SysPath& path, DiskSerial* serial) {
  char buffer[kAttributeSize];
  std::string_view text;
  return ReadAttribute(path, buffer, &text) && Take(text, path, serial);
}

bool FromNvmeControllers(const SysPath& device, DiskSerial* serial) {
  for (const std::string& name : ListNames(device)) {
    if (name.rfind("nvme", 0) != 0 || name.find('n', 4) != std::string::npos) continue;
    if (FromAttribute(device.Child(name).Join("serial"), serial)) return true;
  }
  return false;
}

// USB storage: the SCSI device sits below the USB interface, below the USB
// device, which is the first ancestor with an idVendor attribute.
bool FromUsbDevice(const SystemFiles& files, const SysPath& device, DiskSerial* serial) {
  SysPath dir;
  if (!LinkTarget(device, &dir)) return false;
  SysPath devices(files.sysfs);
  devices.Append("/devices/");
  while (dir.StartsWith(devices.view())) {
    if (PathExists(dir.Child("idVendor"))) return FromAttribute(dir.Child("serial"), serial);
    dir.ToParent();
  }
  return false;
}

bool FromVpdPage(const SysPath& path, DiskSerial* serial) {
  unsigned char page[kVpdReadLimit];
  ssize_t got =
      path.ok() ? ReadSmallFile(path.c_str(), reinterpret_cast<char*>(page), sizeof page) : -1;
  if (got < static_cast<ssize_t>(kVpdHeaderLength) || page[1] != kVpdUnitSerialPage) return false;
  size_t length = static_cast<size_t>(page[2] << 8 | page[3]);
  std::string_view text(reinterpret_cast<const char*>(page), static_cast<size_t>(got));
  return Take(text.substr(kVpdHeaderLength, length), path, serial);
}

// udev's entry of the disk is named for its device number: "b8:0".
bool FromUdevDatabase(const SystemFiles& files, const Disk& disk, DiskSerial* serial) {
  constexpr std::string_view kKey = "E:ID_SERIAL_SHORT=";
  char number[kAttributeSize];
  std::string_view dev;
  if (!ReadAttribute(disk.dir.Child("dev"), number, &dev)) return false;
  SysPath path(files.udev_data);
  path.Append("/b").Append(dev);
  if (!path.ok()) return false;
  linux_platform::OwnedFd entry(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!entry.valid()) return false;
  linux_platform::LineReader lines(entry.get());
  for (std::string_view line; lines.Next(&line);) {
    if (line.substr(0, kKey.size()) == kKey) return Take(line.substr(kKey.size()), path, serial);
  }
  return false;
}

}  // namespace

bool ReadDiskSerial(const SystemFiles& files, const Disk& disk, DiskSerial* serial) {
  SysPath device = disk.dir.Child("device");
  return FromAttribute(disk.dir.Child("serial"), serial) ||
         FromAttribute(device.Child("serial"), serial) || FromNvmeControllers(device, serial) ||
         FromUsbDevice(files, device, serial) || FromVpdPage(device.Child("vpd_pg80"), serial) ||
         FromUdevDatabase(files, disk, serial);
}

}  // namespace vornix::diskserial
