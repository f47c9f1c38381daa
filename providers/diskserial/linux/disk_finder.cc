#include "disk_finder.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdio>

#include "common/kernel_calls.h"
#include "mount_source.h"
#include "overlay_layers.h"
#include "sysfs_files.h"

namespace vornix::diskserial {
namespace {

// dm over dm over md over a partition is already deep; a loop in a broken
// tree must not run forever.
constexpr int kMaxLayers = 16;

// SCSI peripheral type of CD/DVD drives.
constexpr char kScsiTypeOptical[] = "5";

bool IsVirtual(const SystemFiles& files, const SysPath& dir) {
  SysPath virtual_root(files.sysfs);
  virtual_root.Append("/devices/virtual/");
  SysPath nvme_subsystems = virtual_root;
  nvme_subsystems.Append("nvme-subsystem/");
  // With native NVMe multipath the namespace's disk hangs under its
  // subsystem there, yet it is a real disk.
  return dir.StartsWith(virtual_root.view()) && !dir.StartsWith(nvme_subsystems.view());
}

// What a disk under a mounted filesystem is checked for. Such a disk is
// never hidden (hidden disks cannot be opened), and an optical one is
// named srN by the only driver that gives optical block devices. So the
// usual path costs no more than a few cheap system calls.
bool IsMountableDisk(const SystemFiles& files, const SysPath& dir) {
  return !IsVirtual(files, dir) && dir.Name().substr(0, 2) != "sr";
}

// The first member (in name order) of a dm or md device, links resolved.
bool FirstMember(const SysPath& dir, SysPath* member) {
  SysPath slaves = dir.Child("slaves");
  for (const std::string& name : ListNames(slaves)) {
    if (LinkTarget(slaves.Child(name), member)) return true;
  }
  return false;
}

}  // namespace

DeviceText::DeviceText(DeviceNumber number) noexcept {
  std::snprintf(text, sizeof text, "%u:%u", number.major, number.minor);
}

bool IsDisk(const SystemFiles& files, const SysPath& dir) {
  return IsMountableDisk(files, dir) && !AttributeIs(dir.Child("hidden"), "1") &&
         !AttributeIs(dir.Child("device/type"), kScsiTypeOptical);
}

bool WholeDiskOf(const SystemFiles& files, const SysPath& dir, SysPath* disk) {
  SysPath current = dir;
  for (int layer = 0; layer < kMaxLayers; ++layer) {
    if (PathExists(current.Child("partition"))) current.ToParent();
    if (!IsVirtual(files, current)) {
      if (!IsMountableDisk(files, current)) return false;
      *disk = current;
      return true;
    }
    SysPath member;
    if (!FirstMember(current, &member)) return false;
    current = member;
  }
  return false;
}

bool RootDiskDir(const SystemFiles& files, DeviceNumber root, SysPath* disk) {
  SysPath dir;
  if (root.major != 0) {
    SysPath link(files.sysfs);
    link.Append("/dev/block/").Append(DeviceText(root).text);
    if (LinkTarget(link, &dir)) return WholeDiskOf(files, dir, disk);
  }
  // Anonymous device numbers (major 0) name no block device; so does a
  // number that sysfs does not know. The mount table says what is below.
  SysPath source;
  if (RootMountSource(files.mountinfo, root, &source) && BlockDirOfSource(files, source, &dir)) {
    return WholeDiskOf(files, dir, disk);
  }
  // An overlay whose source names no block device: the disk of its layers.
  return LayerDiskDir(files, root, RootOverlayLayers(files.mountinfo, root), disk);
}

std::vector<std::string> FixedDiskDirs(const SystemFiles& files) {
  std::vector<std::string> disks;
  SysPath block(files.sysfs);
  block.Append("/block");
  for (const std::string& name : ListNames(block)) {
    SysPath dir;
    if (!LinkTarget(block.Child(name), &dir) || !IsDisk(files, dir)) continue;
    if (AttributeIs(dir.Child("removable"), "1")) continue;
    disks.emplace_back(dir.view());
  }
  return disks;
}

bool FindDisk(const SystemFiles& files, DeviceNumber root, int32_t drive, Disk* disk) {
  if (drive < 0) return false;
  SysPath root_disk;
  bool has_root_disk = RootDiskDir(files, root, &root_disk);
  size_t index = static_cast<size_t>(drive);
  SysPath dir;
  if (has_root_disk && index == 0) {
    dir = root_disk;  // the usual question needs no listing of every disk
  } else {
    std::vector<std::string> fixed = FixedDiskDirs(files);
    if (has_root_disk) std::erase(fixed, std::string(root_disk.view()));
    if (has_root_disk) --index;  // drive 1 is the first after the root's disk
    if (index >= fixed.size()) return false;
    dir = SysPath(fixed[index]);
  }
  disk->dir = dir;
  disk->choice = drive > 0       ? DiskChoice::kFurtherFixed
                 : has_root_disk ? DiskChoice::kHoldsRoot
                                 : DiskChoice::kFirstFixed;
  return true;
}

std::optional<DeviceNumber> FilesystemDevice(const char* path) {
  struct stat info;
  if (linux_platform::StatPath(path, &info) != 0) return std::nullopt;
  return DeviceNumber{major(info.st_dev), minor(info.st_dev)};
}

}  // namespace vornix::diskserial
