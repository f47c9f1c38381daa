#include "mount_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <string>

#include "common/kernel_calls.h"
#include "common/line_reader.h"
#include "common/mount_table.h"
#include "common/owned_fd.h"
#include "sysfs_files.h"

namespace vornix::diskserial {
namespace {

using linux_platform::LineReader;
using linux_platform::MountEntry;
using linux_platform::OwnedFd;

// Two bytes hold just "/" and its NUL, so the test counts on a longer mount point such as "/home"
// being refused for lack of room.
bool IsRootMountPoint(std::string_view field) {
  char point[2];
  return linux_platform::UnescapeMountField(field, point, sizeof point) && point[0] == '/';
}

// The local buffer has SysPath's own capacity, so a text that fits in it fits in the path too. A
// field that fails leaves source as it was.
bool TakeSource(std::string_view field, SysPath* source) {
  char text[SysPath::kCapacity];
  if (!linux_platform::UnescapeMountField(field, text, sizeof text)) return false;
  *source = SysPath(text);
  return true;
}

// Device-mapper devices by their name (dm/name), for /dev/mapper/NAME.
bool DmDirByName(const SystemFiles& files, std::string_view name, SysPath* dir) {
  SysPath block(files.sysfs);
  block.Append("/block");
  for (const std::string& entry : ListNames(block)) {
    SysPath device = block.Child(entry);
    // An entry without a readable dm/name is passed over. The first one that matches decides the
    // answer, even when its link cannot be followed.
    if (AttributeIs(device.Child("dm/name"), name)) return LinkTarget(device, dir);
  }
  return false;
}

}  // namespace

bool RootMountSource(const char* mountinfo, DeviceNumber root, SysPath* source) {
  OwnedFd table(open(mountinfo, O_RDONLY | O_CLOEXEC));
  if (!table.valid()) return false;
  LineReader lines(table.get());
  bool found_last = false, found_matching = false;
  SysPath last;
  MountEntry mount;
  for (std::string_view line; lines.Next(&line);) {
    if (!linux_platform::ParseMountLine(line, &mount) || mount.source.empty() ||
        !IsRootMountPoint(mount.mount_point)) {
      continue;
    }
    // With root 8:2, a line for 8:2 from /dev/sda2 and a later one for 0:30 from overlay give
    // /dev/sda2, although last then holds overlay.
    if (mount.major == root.major && mount.minor == root.minor) {
      found_matching = TakeSource(mount.source, source);
    }
    found_last = TakeSource(mount.source, &last);
  }
  if (found_matching) return true;
  if (found_last) *source = last;
  return found_last;
}

bool BlockDirOfSource(const SystemFiles& files, const SysPath& source, SysPath* dir) {
  constexpr std::string_view kDev = "/dev/";
  constexpr std::string_view kMapper = "/dev/mapper/";
  if (source.StartsWith(kMapper)) {
    if (DmDirByName(files, source.view().substr(kMapper.size()), dir)) return true;
  } else if (source.StartsWith(kDev)) {
    SysPath by_name(files.sysfs);
    by_name.Append("/class/block").Join(source.Name());
    if (LinkTarget(by_name, dir)) return true;
  }
  // Any other node (/dev/disk/by-uuid/..., /dev/root): its device number.
  struct stat node;
  if (!source.ok() || !source.StartsWith("/") ||
      linux_platform::StatPath(source.c_str(), &node) != 0 || !S_ISBLK(node.st_mode)) {
    return false;
  }
  SysPath link(files.sysfs);
  link.Append("/dev/block/").Append(DeviceText({major(node.st_rdev), minor(node.st_rdev)}).text);
  return LinkTarget(link, dir);
}

}  // namespace vornix::diskserial
