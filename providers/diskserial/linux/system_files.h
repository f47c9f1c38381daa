// Where the disk-serial provider looks: the kernel's sysfs, this process's
// mount table and udev's database. Tests point these at fixture trees.
#pragma once

#include <string>

namespace vornix::diskserial {

struct SystemFiles {
  std::string sysfs = "/sys";
  std::string mountinfo = "/proc/self/mountinfo";
  std::string udev_data = "/run/udev/data";
};

// A block device number, as in /sys/dev/block/MAJOR:MINOR.
struct DeviceNumber {
  unsigned major = 0;
  unsigned minor = 0;
};

// "MAJOR:MINOR".
std::string DeviceText(DeviceNumber number);

}  // namespace vornix::diskserial
