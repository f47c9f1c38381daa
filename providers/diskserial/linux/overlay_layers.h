// The disk under an overlay root whose mount source names no block device
// (usually the word "overlay"): the disk that its layers lie on, found
// through the layer directories that the overlay's mount options name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sys_path.h"
#include "system_files.h"

namespace vornix::diskserial {

// The layer directories named by an overlay's super options (the mount
// table's last field, still escaped), unescaped: upperdir first, then each
// lower layer in order, from "lowerdir=A:B" ("::" before data-only layers)
// and from "lowerdir+=A" alike. workdir and anything else is left out.
std::vector<std::string> OverlayLayers(std::string_view super_options);

// The layers of the overlay mounted on "/" whose device number is root,
// the last one stacked there; empty when there is none.
std::vector<std::string> RootOverlayLayers(const char* mountinfo, DeviceNumber root);

// The whole disk under the first of layers that lies on one, by the device
// number of the layer's directory (stat): straight from sysfs, or for an
// anonymous number (btrfs) through the mount table's source of that
// number. A layer that cannot be reached from this process's root (a path
// of the mounter's view), that is on the overlay root itself, or that lies
// on no disk (tmpfs, a loop device) is passed over.
bool LayerDiskDir(const SystemFiles& files, DeviceNumber root,
                  const std::vector<std::string>& layers, SysPath* disk);

}  // namespace vornix::diskserial
