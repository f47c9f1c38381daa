// Where the disk-serial provider looks: the kernel's sysfs, this process's
// mount table and udev's database. Tests point these at fixture trees.
#pragma once

#include <string>

namespace vornix::diskserial {

// Constant texts, so that the provider's usual path allocates nothing.
struct SystemFiles {
  const char* sysfs = "/sys";
  const char* mountinfo = "/proc/self/mountinfo";
  const char* udev_data = "/run/udev/data";
};

// A block device number, as in /sys/dev/block/MAJOR:MINOR.
struct DeviceNumber {
  unsigned major = 0;
  unsigned minor = 0;
};

// "MAJOR:MINOR" into text, which has room for any two numbers.
struct DeviceText {
  explicit DeviceText(DeviceNumber number) noexcept;
  char text[24];
};

}  // namespace vornix::diskserial
