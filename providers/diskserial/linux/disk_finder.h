// Which block device is "drive n": drive 0 is the whole disk that holds the
// root filesystem, the others are the remaining fixed disks in name order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "system_files.h"

namespace vornix::diskserial {

enum class DiskChoice {
  kHoldsRoot,     // the disk under the root filesystem
  kFirstFixed,    // drive 0 when the root's disk could not be found
  kFurtherFixed,  // drive n > 0
};

struct Disk {
  std::string name;     // "vda", "nvme0n1", "sda"
  std::string dir;      // its sysfs directory, links resolved
  DeviceNumber number;  // from its dev attribute
  DiskChoice choice = DiskChoice::kHoldsRoot;
};

// True for a whole disk that can carry a serial: not a partition, not a
// virtual device (loop, ram, zram, dm, md, nbd; NVMe multipath heads are
// real), not hidden, not an optical drive.
bool IsDisk(const SystemFiles& files, const std::string& dir);

// The sysfs directory of the whole disk under the block device dir: up
// from a partition, down through device-mapper and md members (the first
// in name order). nullopt when it ends on something that is no disk.
std::optional<std::string> WholeDiskOf(const SystemFiles& files, const std::string& dir);

// The disk that holds the filesystem whose device number is root (as
// stat("/") gives it); anonymous numbers (btrfs, overlay) are looked up
// through the mount table's source of "/".
std::optional<std::string> RootDiskDir(const SystemFiles& files, DeviceNumber root);

// Every non-removable disk in name order.
std::vector<std::string> FixedDiskDirs(const SystemFiles& files);

// Drive number drive; false when there is no such drive.
bool FindDisk(const SystemFiles& files, DeviceNumber root, int32_t drive, Disk* disk);

// The device number of the filesystem holding path (stat's st_dev).
std::optional<DeviceNumber> FilesystemDevice(const char* path);

}  // namespace vornix::diskserial
