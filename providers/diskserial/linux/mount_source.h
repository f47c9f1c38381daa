// The block device behind a mount whose device number is anonymous
// (btrfs subvolumes, overlay): found through the mount table's source.
#pragma once

#include <optional>
#include <string>

#include "system_files.h"

namespace vornix::diskserial {

// The source field ("/dev/nvme0n1p2") of the mount of "/" in the mount
// table; the one with device number root when several are stacked there,
// else the last (the visible one).
std::optional<std::string> RootMountSource(const std::string& mountinfo, DeviceNumber root);

// The sysfs directory of the block device named by a mount source:
// "/dev/NAME", "/dev/mapper/NAME", or any path to a block device node.
std::optional<std::string> BlockDirOfSource(const SystemFiles& files, const std::string& source);

}  // namespace vornix::diskserial
