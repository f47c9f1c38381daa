// The 32-bit serial number of a Linux filesystem, stable across reboots and
// the same for every user:
//   ext2/3/4, btrfs  statfs's f_fsid (a fold of the filesystem's UUID;
//                    per subvolume on btrfs)
//   ntfs3            statfs's f_fsid (the volume serial number itself)
//   xfs              the UUID from XFS_IOC_FSGEOMETRY, folded as ext4 folds
//   vfat, exfat      the volume ID that udev publishes as
//                    /dev/disk/by-uuid/XXXX-XXXX
// Everything else (tmpfs, ramfs, FUSE, overlay, ...) has no serial that
// outlives a reboot, and neither has a zero f_fsid.
#pragma once

#include <sys/types.h>

#include <cstdint>

namespace vornix::linux_platform {

struct VolumeSerialReport {
  uint32_t serial = 0;
  uint32_t filesystem_type = 0;  // statfs's f_type
  const char* filesystem = "";   // its name ("ext4"), or "" when unknown
  const char* rule = "";         // how the serial was found, or why not
};

// What the rule reads of the filesystem that holds a file: statfs's type
// and f_fsid, the device it is on (stat's st_dev; read only for the types
// that need it), and the folder of udev's volume-ID links.
struct FilesystemFacts {
  uint32_t type = 0;
  uint32_t fsid[2] = {0, 0};
  dev_t device = 0;
  const char* volume_id_links = "/dev/disk/by-uuid";
};

// The rule on facts already read (XFS's rule asks the filesystem itself,
// through a directory of the device's mount).
bool ReportSerialFromFacts(const FilesystemFacts& facts, VolumeSerialReport* report);

// The serial of the filesystem that holds the open file fd (which may be an
// O_PATH descriptor, even of a symlink). False when that filesystem has no
// stable serial.
bool VolumeSerialOf(int fd, uint32_t* serial);

// The same, with the filesystem and the rule used (or the reason there is
// no serial) in *report.
bool ReportVolumeSerial(int fd, VolumeSerialReport* report);

// The low 32 bits of the two halves of a 16-byte UUID XORed, each read
// little-endian: ext4's fsid.
uint32_t FoldUuid(const unsigned char uuid[16]);

// The volume ID of a FAT or exFAT filesystem on block device device, from
// the links in directory named XXXX-XXXX (hex) that lead to it.
bool VolumeIdFromUuidLinks(const char* directory, dev_t device, uint32_t* serial);

}  // namespace vornix::linux_platform
