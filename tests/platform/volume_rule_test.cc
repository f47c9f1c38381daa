// The volume serial rule for the filesystems this kernel does not mount
// (vfat, exFAT, ntfs3) and for those that have no stable serial, driven
// through what the rule reads: the statfs type and f_fsid, the device, and
// udev's /dev/disk/by-uuid links. The FAT and exFAT volumes are real
// images made by mkfs.vfat and mkfs.exfat on loop devices; the links are
// named as udev names them, by blkid's reading of the device.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "netns.h"
#include "volume_id.h"

namespace vornix::linux_platform {
namespace {

using vornix::test::Sh;
using vornix::test::ShOutput;

// statfs f_type values, as the kernel's magic.h gives them.
constexpr uint32_t kVfat = 0x4D44, kExfat = 0x2011BAB0, kNtfs3 = 0x7366746E;
constexpr uint32_t kExt4 = 0xEF53, kBtrfs = 0x9123683E;
constexpr uint32_t kTmpfs = 0x01021994, kOverlay = 0x794C7630, kSquashfs = 0x73717368,
                   kNfs = 0x6969, kF2fs = 0xF2F52010, kFuse = 0x65735546;

constexpr uint32_t kVfatId = 0x12ABCDEF;  // given to mkfs.vfat

std::string FirstLine(const std::string& command) {
  std::string text = ShOutput(command + " 2>/dev/null");
  return text.substr(0, text.find('\n'));
}

// An image file on a loop device of its own, detached at the end.
struct LoopVolume {
  std::string image, device;
  dev_t number = 0;
  std::string blkid_uuid;  // what udev would name its by-uuid link
  ~LoopVolume() {
    if (!device.empty()) Sh("losetup -d " + device);
    if (!image.empty()) unlink(image.c_str());
  }
};

// mkfs (with the image path appended) on a fresh 8 MiB image, attached to
// a loop device. False when any step fails.
bool MakeVolume(const std::string& dir, const std::string& name, const std::string& mkfs,
                LoopVolume* volume) {
  volume->image = dir + "/" + name;
  int fd = open(volume->image.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0600);
  bool sized = fd >= 0 && ftruncate(fd, 8 << 20) == 0;
  if (fd >= 0) close(fd);
  if (!sized || Sh(mkfs + " " + volume->image + " >/dev/null 2>&1") != 0) return false;
  volume->device = FirstLine("losetup --find --show " + volume->image);
  struct stat node;
  if (volume->device.empty() || stat(volume->device.c_str(), &node) != 0) return false;
  volume->number = node.st_rdev;
  volume->blkid_uuid = FirstLine("blkid -p -o value -s UUID " + volume->device);
  return !volume->blkid_uuid.empty();
}

// exFAT's boot sector keeps its volume serial at byte 100, little-endian.
uint32_t ExfatSerialOf(const std::string& image) {
  unsigned char bytes[4] = {};
  int fd = open(image.c_str(), O_RDONLY | O_CLOEXEC);
  bool read = fd >= 0 && pread(fd, bytes, sizeof bytes, 100) == sizeof bytes;
  if (fd >= 0) close(fd);
  return read ? uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
                    uint32_t{bytes[3]} << 24
              : 0;
}

class VolumeRuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root for loop devices";
    char pattern[] = "/tmp/vornix-volume-rule-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    links_ = dir_ + "/by-uuid";
    ASSERT_EQ(mkdir(links_.c_str(), 0755), 0);
  }
  void TearDown() override {
    if (dir_.empty()) return;
    Sh("rm -rf " + dir_);
  }
  // The by-uuid link udev makes for volume.
  void LinkAsUdevDoes(const LoopVolume& volume) {
    ASSERT_EQ(symlink(volume.device.c_str(), (links_ + "/" + volume.blkid_uuid).c_str()), 0);
  }
  std::string dir_, links_;
};

TEST_F(VolumeRuleTest, EachFilesystemTypeGivesItsSerialOrNone) {
  LoopVolume vfat, exfat, unlinked;
  char id[16];
  std::snprintf(id, sizeof id, "%08X", kVfatId);
  ASSERT_TRUE(MakeVolume(dir_, "vfat", std::string("mkfs.vfat -i ") + id, &vfat))
      << "mkfs.vfat, losetup or blkid failed (scripts/deps.sh linux)";
  ASSERT_TRUE(MakeVolume(dir_, "exfat", "mkfs.exfat", &exfat))
      << "mkfs.exfat, losetup or blkid failed (scripts/deps.sh linux)";
  ASSERT_TRUE(MakeVolume(dir_, "unlinked", "mkfs.vfat -i 0BADF00D", &unlinked));
  LinkAsUdevDoes(vfat);
  LinkAsUdevDoes(exfat);
  uint32_t exfat_serial = ExfatSerialOf(exfat.image);
  ASSERT_NE(exfat_serial, 0u);

  struct Case {
    const char* what;
    uint32_t type;
    uint32_t fsid[2];
    dev_t device;
    bool found;
    uint32_t serial;
  } cases[] = {
      {"vfat: the volume ID mkfs.vfat wrote", kVfat, {0, 0}, vfat.number, true, kVfatId},
      {"exFAT: the volume serial of its boot sector",
       kExfat,
       {0, 0},
       exfat.number,
       true,
       exfat_serial},
      {"vfat whose device no link names", kVfat, {1, 2}, unlinked.number, false, 0},
      {"ntfs3: f_fsid's first word is the volume serial",
       kNtfs3,
       {0x89ABCDEF, 0x01234567},
       0,
       true,
       0x89ABCDEF},
      {"ntfs3 with a zero f_fsid", kNtfs3, {0, 0}, 0, false, 0},
      {"ext4: f_fsid's first word", kExt4, {0xD19DD91D, 0x0D1A2B3C}, 0, true, 0xD19DD91D},
      {"btrfs with a zero f_fsid", kBtrfs, {0, 0}, 0, false, 0},
      {"tmpfs", kTmpfs, {0x11, 0x22}, 0, false, 0},
      {"overlay", kOverlay, {0x11, 0x22}, 0, false, 0},
      {"squashfs", kSquashfs, {0x11, 0x22}, vfat.number, false, 0},
      {"nfs", kNfs, {0x11, 0x22}, 0, false, 0},
      {"f2fs", kF2fs, {0x11, 0x22}, 0, false, 0},
      {"fuse", kFuse, {0x11, 0x22}, 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FilesystemFacts facts;
    facts.type = c.type;
    facts.fsid[0] = c.fsid[0];
    facts.fsid[1] = c.fsid[1];
    facts.device = c.device;
    facts.volume_id_links = links_.c_str();
    VolumeSerialReport report;
    EXPECT_EQ(ReportSerialFromFacts(facts, &report), c.found) << report.rule;
    if (c.found) {
      EXPECT_EQ(report.serial, c.serial) << std::hex << report.serial;
    }
    EXPECT_STRNE(report.rule, "");
  }
}

}  // namespace
}  // namespace vornix::linux_platform
