// The volume serial rule on filesystems made for the test: tmpfs, and
// ext4 and XFS images with known UUIDs, each mounted in a private mount
// namespace of a child process (which takes the mounts with it when it
// ends), plus the FAT volume-ID links.
#include "volume_id.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "emulation.h"
#include "netns.h"
#include "root_walk.h"

namespace vornix::linux_platform {
namespace {

using testing::RootWalk;
using testing::WalkRoot;

// 12345678-9abc-def0-0fed-cba987654321: both halves read little-endian,
// XORed, low 32 bits: 0x78563412 ^ 0xA9CBED0F.
constexpr char kUuid[] = "12345678-9abc-def0-0fed-cba987654321";
constexpr unsigned char kUuidBytes[16] = {0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc, 0xde, 0xf0,
                                          0x0f, 0xed, 0xcb, 0xa9, 0x87, 0x65, 0x43, 0x21};
constexpr uint32_t kUuidFold = 0xD19DD91D;

// Child exit codes.
constexpr int kPass = 0;
constexpr int kFail = 1;
constexpr int kCannot = 77;  // the setting could not be made here

bool BecomeNobody() {
  return setgroups(0, nullptr) == 0 && setresgid(65534, 65534, 65534) == 0 &&
         setresuid(65534, 65534, 65534) == 0;
}

// What command prints on its first line ("" when nothing).
std::string FirstLine(const std::string& command) {
  std::string text = vornix::test::ShOutput(command + " 2>/dev/null");
  return text.substr(0, text.find('\n'));
}

// The fold the reference page states for a UUID text: its two 64-bit
// halves read little-endian and XORed, the low 32 bits; that is bytes 0-3
// XOR bytes 8-11, each read little-endian.
uint32_t FoldOfUuidText(const std::string& text) {
  unsigned char bytes[16] = {};
  size_t count = 0;
  for (size_t i = 0; i + 1 < text.size() && count < 16; ++i) {
    if (text[i] == '-') continue;
    bytes[count++] = static_cast<unsigned char>(std::stoul(text.substr(i, 2), nullptr, 16));
    ++i;
  }
  auto word = [&](int at) {
    return uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
           uint32_t{bytes[at + 3]} << 24;
  };
  return count == 16 ? word(0) ^ word(8) : 0;
}

// Runs body in a child process with a private mount namespace; answers its
// exit code.
int InPrivateMounts(const std::function<int()>& body) {
  std::fflush(nullptr);
  pid_t child = fork();
  if (child < 0) return kCannot;
  if (child == 0) {
    alarm(60);
    if (unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      _exit(kCannot);
    }
    _exit(body());
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return kFail;
  return WEXITSTATUS(status);
}

// Runs body on a fresh thread that has a mount namespace and a root folder
// of its own (both belong to the thread once it unshares them); the
// mounts go with the thread. Answers body's code.
int OnThreadWithPrivateMounts(const std::function<int()>& body) {
  int code = kCannot;
  std::thread thread([&] {
    if (unshare(CLONE_FS | CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      return;
    }
    code = body();
  });
  thread.join();
  return code;
}

void ExpectPassed(int code) {
  if (code == kCannot) GTEST_SKIP() << "cannot make the mount here";
  EXPECT_EQ(code, kPass);
}

class VolumeIdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root for mount namespaces";
    char pattern[] = "/tmp/vornix-volume-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    ASSERT_EQ(chmod(pattern, 0755), 0);  // the child walks it as nobody
    mount_point_ = dir_ + "/mnt";
    image_ = dir_ + "/image";
    ASSERT_EQ(mkdir(mount_point_.c_str(), 0755), 0);
  }
  void TearDown() override {
    if (dir_.empty()) return;
    unlink(image_.c_str());
    rmdir(mount_point_.c_str());
    rmdir(dir_.c_str());
  }

  // An image of size bytes made by the mkfs command line (the image path
  // appended); false when the tool is missing or fails.
  bool MakeImage(const std::string& mkfs, off_t size) {
    int fd = open(image_.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0600);
    bool sized = fd >= 0 && ftruncate(fd, size) == 0;
    if (fd >= 0) close(fd);
    std::string command = mkfs + " " + image_ + " >/dev/null 2>&1";
    return sized && std::system(command.c_str()) == 0;
  }

  // In the child: the image mounted, with one readable file in its root.
  bool MountImageWithFile() {
    std::string command = "mount -o loop " + image_ + " " + mount_point_ + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return false;
    return CreateFile(mount_point_ + "/file");
  }

  static bool CreateFile(const std::string& path) {
    int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    close(fd);
    return true;
  }

  // In the child: the walk over "c:\" with the mount as "/", as nobody.
  int WalkMountAsRoot(bool expect_found, uint32_t expected) {
    if (chroot(mount_point_.c_str()) != 0 || chdir("/") != 0 || !BecomeNobody()) return kCannot;
    RootWalk walk = WalkRoot();
    if (!walk.listed || walk.entries == 0 || walk.found != expect_found ||
        (expect_found && walk.serial != expected)) {
      std::fprintf(stderr, "walk: listed %d, entries %d, found %d, serial %08X\n", walk.listed,
                   walk.entries, walk.found, walk.serial);
      return kFail;
    }
    return kPass;
  }

  std::string dir_, mount_point_, image_;
};

TEST_F(VolumeIdTest, TmpfsHasNoSerial) {
  ExpectPassed(InPrivateMounts([&] {
    if (mount("tmpfs", mount_point_.c_str(), "tmpfs", 0, "size=1m") != 0) return kCannot;
    if (!CreateFile(mount_point_ + "/file")) return kFail;
    return WalkMountAsRoot(false, 0);
  }));
}

TEST_F(VolumeIdTest, Ext4SerialIsTheFoldOfItsUuid) {
  if (!MakeImage(std::string("mkfs.ext4 -q -F -U ") + kUuid, 16 << 20)) {
    GTEST_SKIP() << "mkfs.ext4 is not available";
  }
  ExpectPassed(InPrivateMounts([&] {
    if (!MountImageWithFile()) return kCannot;
    return WalkMountAsRoot(true, kUuidFold);
  }));
}

TEST_F(VolumeIdTest, XfsSerialIsTheFoldOfItsUuidForAnOrdinaryUser) {
  if (const char* emulator = vornix::testing::Emulator()) {
    GTEST_SKIP() << emulator << " does not pass XFS_IOC_FSGEOMETRY on to the kernel";
  }
  // 300 MiB is the smallest XFS that mkfs.xfs makes; the image is sparse.
  if (!MakeImage(std::string("mkfs.xfs -q -f -m uuid=") + kUuid, 300 << 20)) {
    GTEST_SKIP() << "mkfs.xfs is not available (Debian package xfsprogs)";
  }
  // As "/": the layer's own descriptor is O_PATH, so the rule reopens "/".
  ExpectPassed(InPrivateMounts([&] {
    if (!MountImageWithFile()) return kCannot;
    return WalkMountAsRoot(true, kUuidFold);
  }));
  // Not "/": the mount is found through the mount table.
  ExpectPassed(InPrivateMounts([&] {
    if (!MountImageWithFile() || !BecomeNobody()) return kCannot;
    int fd = open((mount_point_ + "/file").c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    uint32_t serial = 0;
    bool found = fd >= 0 && VolumeSerialOf(fd, &serial);
    if (fd >= 0) close(fd);
    return found && serial == kUuidFold ? kPass : kFail;
  }));
}

// A UUID that mkfs.xfs chose, as the XFS tools and blkid read it back from
// the image: the walk over a root on that filesystem gives its fold.
TEST_F(VolumeIdTest, XfsSerialIsTheFoldOfTheUuidXfsAdminAndBlkidShow) {
  if (const char* emulator = vornix::testing::Emulator()) {
    GTEST_SKIP() << emulator << " does not pass XFS_IOC_FSGEOMETRY on to the kernel";
  }
  if (!MakeImage("mkfs.xfs -q -f", 300 << 20)) FAIL() << "mkfs.xfs failed (scripts/deps.sh linux)";
  std::string admin = FirstLine("xfs_admin -u " + image_);  // "UUID = 0f3c..."
  std::string blkid = FirstLine("blkid -p -o value -s UUID " + image_);
  ASSERT_EQ(admin.rfind("UUID = ", 0), 0u) << admin;
  ASSERT_EQ(admin.substr(7), blkid);
  uint32_t expected = FoldOfUuidText(blkid);
  ASSERT_NE(expected, 0u) << blkid;
  // On a thread of this process, so that a coverage build counts the rule.
  ExpectPassed(OnThreadWithPrivateMounts([&] {
    if (!MountImageWithFile()) return kCannot;
    if (chroot(mount_point_.c_str()) != 0 || chdir("/") != 0) return kCannot;
    RootWalk walk = WalkRoot();
    return walk.found && walk.serial == expected ? kPass : kFail;
  }));
}

TEST(FoldUuidTest, FoldsBothHalvesReadLittleEndian) {
  EXPECT_EQ(FoldUuid(kUuidBytes), kUuidFold);
  unsigned char same_halves[16] = {1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(FoldUuid(same_halves), 0u);
}

TEST(VolumeIdLinksTest, TheLinkToTheVolumesDeviceNamesItsId) {
  struct stat disk, other;
  if (stat("/dev/loop0", &disk) != 0 || !S_ISBLK(disk.st_mode) || stat("/dev/loop1", &other) != 0) {
    GTEST_SKIP() << "no /dev/loop0 and /dev/loop1 to link to";
  }
  char pattern[] = "/tmp/vornix-by-uuid-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  std::string dir = pattern;
  struct Link {
    const char* name;
    const char* target;
  } links[] = {
      {"0000-0000", "/dev/null"},                              // not a block device
      {"12345678-9abc-def0-0fed-cba987654321", "/dev/loop0"},  // an ext4 UUID
      {"12ab-cdEF", "/dev/loop0"},
      {"FFFF-0001", "/dev/loop2"},
  };
  for (const Link& link : links) {
    ASSERT_EQ(symlink(link.target, (dir + "/" + link.name).c_str()), 0);
  }
  uint32_t serial = 0;
  EXPECT_TRUE(VolumeIdFromUuidLinks(dir.c_str(), disk.st_rdev, &serial));
  EXPECT_EQ(serial, 0x12ABCDEFu);
  EXPECT_FALSE(VolumeIdFromUuidLinks(dir.c_str(), other.st_rdev, &serial));
  EXPECT_FALSE(VolumeIdFromUuidLinks((dir + "/missing").c_str(), disk.st_rdev, &serial));
  for (const Link& link : links) unlink((dir + "/" + link.name).c_str());
  rmdir(dir.c_str());
}

}  // namespace
}  // namespace vornix::linux_platform
