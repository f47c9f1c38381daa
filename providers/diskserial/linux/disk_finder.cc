#include "disk_finder.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdio>

#include "mount_source.h"
#include "sysfs_files.h"

namespace vornix::diskserial {
namespace {

// dm over dm over md over a partition is already deep; a loop in a broken
// tree must not run forever.
constexpr int kMaxLayers = 16;

// SCSI peripheral type of CD/DVD drives.
constexpr char kScsiTypeOptical[] = "5";

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.rfind(prefix, 0) == 0;
}

std::string SysfsRoot(const SystemFiles& files) {
  return CanonicalPath(files.sysfs).value_or(files.sysfs);
}

bool IsVirtual(const SystemFiles& files, const std::string& dir) {
  std::string virtual_root = SysfsRoot(files) + "/devices/virtual/";
  // With native NVMe multipath the namespace's disk hangs under its
  // subsystem there, yet it is a real disk.
  return StartsWith(dir, virtual_root) && !StartsWith(dir, virtual_root + "nvme-subsystem/");
}

bool IsOptical(const std::string& dir) {
  return StartsWith(BaseName(dir), "sr") ||
         ReadAttribute(dir + "/device/type") == std::string(kScsiTypeOptical);
}

std::optional<DeviceNumber> ParseDeviceText(const std::string& text) {
  unsigned major_number = 0, minor_number = 0;
  char extra = 0;
  if (std::sscanf(text.c_str(), "%u:%u%c", &major_number, &minor_number, &extra) != 2) {
    return std::nullopt;
  }
  return DeviceNumber{major_number, minor_number};
}

// The first member (in name order) of a dm or md device, links resolved.
std::optional<std::string> FirstMember(const std::string& dir) {
  for (const std::string& name : ListNames(dir + "/slaves")) {
    if (auto member = CanonicalPath(dir + "/slaves/" + name)) return member;
  }
  return std::nullopt;
}

}  // namespace

std::string DeviceText(DeviceNumber number) {
  return std::to_string(number.major) + ":" + std::to_string(number.minor);
}

bool IsDisk(const SystemFiles& files, const std::string& dir) {
  return PathExists(dir + "/dev") && !PathExists(dir + "/partition") && !IsVirtual(files, dir) &&
         ReadAttribute(dir + "/hidden") != std::string("1") && !IsOptical(dir);
}

std::optional<std::string> WholeDiskOf(const SystemFiles& files, const std::string& dir) {
  std::string current = dir;
  for (int layer = 0; layer < kMaxLayers; ++layer) {
    if (PathExists(current + "/partition")) current = ParentPath(current);
    if (!IsVirtual(files, current)) {
      if (IsDisk(files, current)) return current;
      return std::nullopt;
    }
    std::optional<std::string> member = FirstMember(current);
    if (!member) return std::nullopt;
    current = *member;
  }
  return std::nullopt;
}

std::optional<std::string> RootDiskDir(const SystemFiles& files, DeviceNumber root) {
  if (root.major != 0) {
    auto dir = CanonicalPath(files.sysfs + "/dev/block/" + DeviceText(root));
    if (dir) return WholeDiskOf(files, *dir);
  }
  // Anonymous device numbers (major 0) name no block device; so does a
  // number that sysfs does not know. The mount table says what is below.
  std::optional<std::string> source = RootMountSource(files.mountinfo, root);
  if (!source) return std::nullopt;
  std::optional<std::string> dir = BlockDirOfSource(files, *source);
  if (!dir) return std::nullopt;
  return WholeDiskOf(files, *dir);
}

std::vector<std::string> FixedDiskDirs(const SystemFiles& files) {
  std::vector<std::string> disks;
  std::string block = files.sysfs + "/block/";
  for (const std::string& name : ListNames(block)) {
    std::optional<std::string> dir = CanonicalPath(block + name);
    if (!dir || !IsDisk(files, *dir)) continue;
    if (ReadAttribute(*dir + "/removable") == std::string("1")) continue;
    disks.push_back(*dir);
  }
  return disks;
}

bool FindDisk(const SystemFiles& files, DeviceNumber root, int32_t drive, Disk* disk) {
  if (drive < 0) return false;
  std::optional<std::string> root_disk = RootDiskDir(files, root);
  size_t index = static_cast<size_t>(drive);
  std::string dir;
  if (root_disk && index == 0) {
    dir = *root_disk;  // the usual question needs no listing of every disk
  } else {
    std::vector<std::string> fixed = FixedDiskDirs(files);
    if (root_disk) std::erase(fixed, *root_disk);
    if (root_disk && index - 1 < fixed.size()) dir = fixed[index - 1];
    if (!root_disk && index < fixed.size()) dir = fixed[index];
  }
  if (dir.empty()) return false;
  std::optional<DeviceNumber> number = ParseDeviceText(ReadAttribute(dir + "/dev").value_or(""));
  if (!number) return false;
  disk->name = BaseName(dir);
  disk->dir = dir;
  disk->number = *number;
  disk->choice = index > 0   ? DiskChoice::kFurtherFixed
                 : root_disk ? DiskChoice::kHoldsRoot
                             : DiskChoice::kFirstFixed;
  return true;
}

std::optional<DeviceNumber> FilesystemDevice(const char* path) {
  struct stat info;
  if (stat(path, &info) != 0) return std::nullopt;
  return DeviceNumber{major(info.st_dev), minor(info.st_dev)};
}

}  // namespace vornix::diskserial
