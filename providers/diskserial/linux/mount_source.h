// The block device behind a mount whose device number is anonymous
// (btrfs subvolumes, overlay): found through the mount table's source.
#pragma once

#include "sys_path.h"
#include "system_files.h"

namespace vornix::diskserial {

// The source field ("/dev/nvme0n1p2") of the mount of "/" in the mount
// table, unescaped: the one with device number root when several are
// stacked there, else the last (the visible one). Reads the table through
// a fixed buffer.
bool RootMountSource(const char* mountinfo, DeviceNumber root, SysPath* source);

// The sysfs directory of the block device named by a mount source:
// "/dev/NAME", "/dev/mapper/NAME", or any path to a block device node.
bool BlockDirOfSource(const SystemFiles& files, const SysPath& source, SysPath* dir);

}  // namespace vornix::diskserial
