// Which block device is "drive n": drive 0 is the whole disk that holds the
// root filesystem, the others are the remaining fixed disks in name order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sys_path.h"
#include "system_files.h"

namespace vornix::diskserial {

enum class DiskChoice {
  kHoldsRoot,     // the disk under the root filesystem
  kFirstFixed,    // drive 0 when the root's disk could not be found
  kFurtherFixed,  // drive n > 0
};

struct Disk {
  SysPath dir;  // its sysfs directory, links resolved
  DiskChoice choice = DiskChoice::kHoldsRoot;
};

// The disk's name: "vda", "nvme0n1", "sda".
inline std::string_view DiskName(const Disk& disk) {
  return disk.dir.Name();
}

// True for the whole disk at dir (a /sys/block entry) that can carry a
// serial: not a virtual device (loop, ram, zram, dm, md, nbd; NVMe
// multipath heads are real), not hidden, not an optical drive.
bool IsDisk(const SystemFiles& files, const SysPath& dir);

// The sysfs directory of the whole disk under the block device dir, which
// holds a mounted filesystem: up from a partition, down through
// device-mapper and md members (the first in name order). False when it
// ends on something that is no disk.
bool WholeDiskOf(const SystemFiles& files, const SysPath& dir, SysPath* disk);

// The disk that holds the filesystem whose device number is root (as
// stat("/") gives it): straight from /sys/dev/block/MAJ:MIN, one link
// read. Anonymous numbers (btrfs, overlay) are looked up through the mount
// table's source of "/", and for an overlay whose source names no block
// device through its upper, then lower layers.
bool RootDiskDir(const SystemFiles& files, DeviceNumber root, SysPath* disk);

// Every non-removable disk in name order.
std::vector<std::string> FixedDiskDirs(const SystemFiles& files);

// Drive number drive; false when there is no such drive. Drive 0 on a
// plain disk (or a partition of one) allocates nothing.
bool FindDisk(const SystemFiles& files, DeviceNumber root, int32_t drive, Disk* disk);

// The device number of the filesystem holding path (stat's st_dev).
std::optional<DeviceNumber> FilesystemDevice(const char* path);

}  // namespace vornix::diskserial
