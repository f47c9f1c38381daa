// The disk under "/", as util-linux names it (findmnt and lsblk), apart
// from the disk-serial provider's own way of finding it: for the tests of
// the real provider and the anchor of the identity benchmarks.
#pragma once

#include <optional>
#include <string>

namespace vornix::testing {

struct RootDisk {
  std::string name;  // "vda", "sda", "nvme0n1"
  // lsblk's SERIAL (from udev's database, or the device's serial file),
  // else the disk's own serial file in sysfs, trimmed; empty when neither
  // shows one.
  std::string serial;
  // The first of the disk's serial, device/serial and device/vpd_pg80 files
  // that can be read, as a host would read it directly; empty for none.
  std::string serial_file;
};

// nullopt when "/" is not on exactly one disk: the overlay or tmpfs root of
// a container, a filesystem over several disks, or no findmnt and lsblk.
std::optional<RootDisk> FindRootDisk();

}  // namespace vornix::testing
