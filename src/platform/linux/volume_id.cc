#include "volume_id.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "common/kernel_calls.h"
#include "common/line_reader.h"
#include "common/mount_table.h"
#include "common/owned_fd.h"

namespace vornix::linux_platform {
namespace {

// statfs f_type values.
constexpr uint32_t kExtMagic = 0xEF53;
constexpr uint32_t kBtrfsMagic = 0x9123683E;
constexpr uint32_t kNtfs3Magic = 0x7366746E;
constexpr uint32_t kXfsMagic = 0x58465342;
constexpr uint32_t kVfatMagic = 0x4D44;
constexpr uint32_t kExfatMagic = 0x2011BAB0;
constexpr uint32_t kTmpfsMagic = 0x01021994;
constexpr uint32_t kRamfsMagic = 0x858458F6;
constexpr uint32_t kFuseMagic = 0x65735546;
constexpr uint32_t kOverlayMagic = 0x794C7630;

// XFS_IOC_FSGEOMETRY's answer: the geometry record of the kernel's XFS
// ioctl interface (version 5, 256 bytes). Only the UUID is used; it sits at
// the same place in the older 112-byte versions.
struct XfsGeometry {
  uint32_t sizes[8];   // blocksize, rtextsize, agblocks, agcount, logblocks, ...
  uint64_t blocks[4];  // datablocks, rtblocks, rtextents, logstart
  unsigned char uuid[16];
  uint32_t layout[10];  // sunit, swidth, version, flags, ..., sick, checked
  uint64_t reserved[17];
};
// _IOR encodes the record's size in the request number, so a struct of another size would make a
// different request. The 32 bytes of sizes and 32 of blocks put uuid at 64.
static_assert(sizeof(XfsGeometry) == 256 && offsetof(XfsGeometry, uuid) == 64);
// Serves only to give the older request numbers their size; the answer itself is written into the
// larger XfsGeometry, where uuid has the same offset.
struct XfsGeometryV4 {
  uint32_t sizes[8];
  uint64_t blocks[4];
  unsigned char uuid[16];
  uint32_t layout[8];
};
static_assert(sizeof(XfsGeometryV4) == 112 && offsetof(XfsGeometryV4, uuid) == 64);

// The ioctl numbers: _IOR('X', n, the record), newest first.
constexpr unsigned long kXfsGeometryRequests[] = {
    _IOR('X', 126, XfsGeometry),    // v5, Linux 5.1
    _IOR('X', 124, XfsGeometryV4),  // v4
    _IOR('X', 100, XfsGeometryV4),  // v1: the v4 size, older fields only
};

// rule is kept as a pointer, not copied, so it must outlive the report; the callers pass string
// literals.
bool Found(VolumeSerialReport* report, uint32_t serial, const char* rule) {
  report->serial = serial;
  report->rule = rule;
  return true;
}

// Does not write serial, which therefore has a meaning only after a true result.
bool Missing(VolumeSerialReport* report, const char* reason) {
  report->rule = reason;
  return false;
}

const char* FilesystemName(uint32_t type) {
  switch (type) {
    case kExtMagic:
      return "ext2/ext3/ext4";
    case kBtrfsMagic:
      return "btrfs";
    case kNtfs3Magic:
      return "ntfs3";
    case kXfsMagic:
      return "xfs";
    case kVfatMagic:
      return "vfat";
    case kExfatMagic:
      return "exfat";
    case kTmpfsMagic:
      return "tmpfs";
    case kRamfsMagic:
      return "ramfs";
    case kFuseMagic:
      return "fuse";
    case kOverlayMagic:
      return "overlay";
    default:
      return "";
  }
}

// The types whose rule reads the file's device.
bool NeedsDevice(uint32_t type) {
  return type == kXfsMagic || type == kVfatMagic || type == kExfatMagic;
}

bool XfsUuidOf(int directory, unsigned char uuid[16]) {
  XfsGeometry geometry;
  for (unsigned long request : kXfsGeometryRequests) {
    // The older requests fill only 112 of the 256 bytes; clearing keeps remains of an earlier try
    // out of the record.
    std::memset(&geometry, 0, sizeof geometry);
    if (ioctl(directory, request, &geometry) == 0) {
      std::memcpy(uuid, geometry.uuid, sizeof geometry.uuid);
      return true;
    }
    // These two errors can mean that the request is unknown here, so the next older one is tried;
    // any other error ends the search.
    if (errno != ENOTTY && errno != EINVAL) return false;
  }
  return false;
}

// A descriptor that ioctl accepts (O_PATH ones it does not) for the
// filesystem on device: the directory path, opened only if it lies on it.
int OpenDirectoryOn(const char* path, dev_t device) {
  int directory = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
  if (directory < 0) return -1;
  struct stat info;
  if (StatFd(directory, &info) != 0 || info.st_dev != device) {
    close(directory);
    return -1;
  }
  return directory;
}

// "/" first (where the files we are asked about live); else every mount
// point of the filesystem on device, as the mount table lists them.
int OpenMountOf(dev_t device) {
  int directory = OpenDirectoryOn("/", device);
  if (directory >= 0) return directory;
  OwnedFd table(open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC));
  if (!table.valid()) return -1;
  LineReader lines(table.get());
  char point[LineReader::kBufferSize + 1];
  MountEntry mount;
  // directory is tested before Next, so no further line is read once a mount point has opened. A
  // failed open leaves -1 and the search goes on.
  for (std::string_view line; directory < 0 && lines.Next(&line);) {
    if (!ParseMountLine(line, &mount) || makedev(mount.major, mount.minor) != device ||
        !UnescapeMountField(mount.mount_point, point, sizeof point)) {
      continue;
    }
    directory = OpenDirectoryOn(point, device);
  }
  return directory;
}

bool XfsSerial(const FilesystemFacts& facts, VolumeSerialReport* report) {
  int directory = OpenMountOf(facts.device);
  if (directory < 0) return Missing(report, "no readable mount point of this filesystem");
  unsigned char uuid[16];
  bool read = XfsUuidOf(directory, uuid);
  close(directory);
  if (!read) return Missing(report, "XFS_IOC_FSGEOMETRY refused");
  return Found(report, FoldUuid(uuid), "filesystem UUID (XFS_IOC_FSGEOMETRY), folded as ext4 does");
}

bool FatSerial(const FilesystemFacts& facts, VolumeSerialReport* report) {
  uint32_t serial;
  if (!VolumeIdFromUuidLinks(facts.volume_id_links, facts.device, &serial)) {
    return Missing(report, "no /dev/disk/by-uuid entry names this volume's ID");
  }
  return Found(report, serial, "volume ID, from /dev/disk/by-uuid");
}

// Accepts the form "1A2B-3C4D": nine characters, a dash at index 4, hex digits elsewhere. Longer
// UUID names are passed over.
bool IsVolumeIdName(const char* name) {
  if (std::strlen(name) != 9 || name[4] != '-') return false;
  for (int i = 0; i < 9; ++i) {
    if (i != 4 && !std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
  }
  return true;
}

}  // namespace

// Reads each half as a little-endian 64-bit number, whatever the host's byte order, and keeps the
// low 32 bits of their XOR. Bytes 01 02 03 04 at the start and 10 00 00 00 at index 8 give
// 0x04030201 ^ 0x00000010 = 0x04030211; bytes 4 to 7 and 12 to 15 fall away.
uint32_t FoldUuid(const unsigned char uuid[16]) {
  uint64_t halves[2] = {0, 0};
  for (int half = 0; half < 2; ++half) {
    for (int i = 7; i >= 0; --i) halves[half] = halves[half] << 8 | uuid[half * 8 + i];
  }
  return static_cast<uint32_t>(halves[0] ^ halves[1]);
}

bool VolumeIdFromUuidLinks(const char* directory, dev_t device, uint32_t* serial) {
  DIR* links = opendir(directory);
  if (links == nullptr) return false;
  bool found = false;
  while (const dirent* entry = readdir(links)) {
    struct stat node;
    if (!IsVolumeIdName(entry->d_name) || StatAt(dirfd(links), entry->d_name, &node, 0) != 0 ||
        !S_ISBLK(node.st_mode) || node.st_rdev != device) {
      continue;
    }
    char digits[9];
    std::memcpy(digits, entry->d_name, 4);
    std::memcpy(digits + 4, entry->d_name + 5, 5);  // with the NUL
    *serial = static_cast<uint32_t>(std::strtoul(digits, nullptr, 16));
    found = true;
    break;
  }
  closedir(links);
  return found;
}

bool ReportSerialFromFacts(const FilesystemFacts& facts, VolumeSerialReport* report) {
  report->filesystem_type = facts.type;
  report->filesystem = FilesystemName(facts.type);
  bool has_fsid = facts.fsid[0] != 0 || facts.fsid[1] != 0;
  switch (facts.type) {
    case kExtMagic:
    case kBtrfsMagic:
      if (!has_fsid) return Missing(report, "f_fsid is zero");
      return Found(report, facts.fsid[0], "f_fsid, a fold of the filesystem UUID");
    case kNtfs3Magic:
      if (!has_fsid) return Missing(report, "f_fsid is zero");
      return Found(report, facts.fsid[0], "f_fsid, the NTFS volume serial number");
    case kXfsMagic:
      return XfsSerial(facts, report);
    case kVfatMagic:
    case kExfatMagic:
      return FatSerial(facts, report);
    default:
      return Missing(report, "this filesystem has no serial that outlives a reboot");
  }
}

bool ReportVolumeSerial(int fd, VolumeSerialReport* report) {
  struct statfs info;
  if (fstatfs(fd, &info) != 0) return Missing(report, "fstatfs failed");
  FilesystemFacts facts;
  facts.type = static_cast<uint32_t>(info.f_type);
  static_assert(sizeof facts.fsid == sizeof info.f_fsid);
  std::memcpy(facts.fsid, &info.f_fsid, sizeof facts.fsid);
  if (NeedsDevice(facts.type)) {
    struct stat file;
    if (StatFd(fd, &file) != 0) return Missing(report, "cannot stat the file");
    facts.device = file.st_dev;
  }
  return ReportSerialFromFacts(facts, report);
}

bool VolumeSerialOf(int fd, uint32_t* serial) {
  VolumeSerialReport report;
  // On failure the caller's serial stays untouched and the reason is dropped with the local
  // report.
  if (!ReportVolumeSerial(fd, &report)) return false;
  *serial = report.serial;
  return true;
}

}  // namespace vornix::linux_platform
