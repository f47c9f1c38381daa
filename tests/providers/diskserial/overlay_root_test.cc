// The real libdiskserial.so under a real overlay root: in a child with a
// private mount namespace, "/" becomes an overlay (source "overlay") whose
// upper layer lies on a loop disk made for the test (no disk for the
// provider) and whose lower layer lies on the disk that holds this
// machine's "/". The provider must find that disk through the layers, not
// take the first fixed disk; with the layers out of reach it takes the
// first fixed disk, as before.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "disk_finder.h"
#include "sys_path.h"
#include "vornix/diskserial.h"

namespace vornix::diskserial {
namespace {

// Child exit codes.
constexpr int kPass = 0;
constexpr int kFail = 1;
constexpr int kCannot = 77;  // the setting could not be made here

std::string Sh(const std::string& command) {
  return command + " >/dev/null 2>&1";
}

class OverlayRootNamespaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root for mount namespaces";
    library_ = dlopen("libdiskserial.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library_, nullptr) << dlerror();
    describe_ = reinterpret_cast<DescribeSerialNumberFn>(dlsym(library_, "DescribeSerialNumber"));
    ASSERT_NE(describe_, nullptr);
    char pattern[] = "/var/tmp/vornix-overlay-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    base_ = pattern;
    layers_ = base_ + "/layers";
    merged_ = base_ + "/merged";
    image_ = base_ + "/loop.img";
    for (const std::string& dir : {layers_, layers_ + "/loop", layers_ + "/lower", merged_}) {
      ASSERT_EQ(mkdir(dir.c_str(), 0755), 0) << dir;
    }
    // The disk of "/" here: the lower layer lies on it.
    VornixSerialOrigin origin{};
    describe_(0, &origin);
    struct stat root {
    }, lower{};
    if (std::strcmp(origin.choice, "holds /") != 0 || stat("/", &root) != 0 ||
        stat((layers_ + "/lower").c_str(), &lower) != 0 || root.st_dev != lower.st_dev) {
      GTEST_SKIP() << "/ is not on one disk here";
    }
    root_disk_ = origin.disk;
    std::vector<std::string> fixed = FixedDiskDirs(SystemFiles{});
    ASSERT_FALSE(fixed.empty());
    first_fixed_ = std::string(SysPath(fixed.front()).Name());
    int fd = open(image_.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0600);
    bool sized = fd >= 0 && ftruncate(fd, 16 << 20) == 0;
    if (fd >= 0) close(fd);
    ASSERT_TRUE(sized);
    if (std::system(Sh("mkfs.ext4 -q -F " + image_).c_str()) != 0) {
      GTEST_SKIP() << "mkfs.ext4 is not available";
    }
  }

  void TearDown() override {
    if (!base_.empty() && std::system(("rm -rf " + base_).c_str()) != 0) {
      ADD_FAILURE() << "could not remove " << base_;
    }
    if (library_ != nullptr) dlclose(library_);
  }

  // In a child with private mounts: the loop disk mounted at layers/loop,
  // "/" an overlay of layers/loop/upper over layers/lower, the layers bound
  // at their own paths inside it when reachable, /proc and /sys; then what
  // DescribeSerialNumber says of drive 0 there is compared with disk and
  // choice. Answers the child's exit code.
  int DriveZeroInOverlayRoot(bool reachable, const std::string& disk, const char* choice) {
    std::fflush(nullptr);
    pid_t child = fork();
    if (child < 0) return kCannot;
    if (child == 0) {
      alarm(60);
      _exit(InChild(reachable, disk, choice));
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return kFail;
    return WEXITSTATUS(status);
  }

  int InChild(bool reachable, const std::string& disk, const char* choice) {
    if (unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      return kCannot;
    }
    std::string loop = layers_ + "/loop";
    if (std::system(Sh("mount -o loop " + image_ + " " + loop).c_str()) != 0) return kCannot;
    std::string upper = loop + "/upper", work = loop + "/work";
    if (mkdir(upper.c_str(), 0755) != 0 || mkdir(work.c_str(), 0755) != 0) return kFail;
    std::string options = "lowerdir=" + layers_ + "/lower,upperdir=" + upper + ",workdir=" + work;
    if (mount("overlay", merged_.c_str(), "overlay", 0, options.c_str()) != 0) return kCannot;
    std::string inside = merged_ + layers_;
    if (reachable) {
      if (std::system(Sh("mkdir -p " + inside).c_str()) != 0 ||
          mount(layers_.c_str(), inside.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0) {
        return kFail;
      }
    }
    std::string proc = merged_ + "/proc", sys = merged_ + "/sys";
    if (mkdir(proc.c_str(), 0555) != 0 || mkdir(sys.c_str(), 0555) != 0 ||
        mount("proc", proc.c_str(), "proc", 0, nullptr) != 0 ||
        mount("/sys", sys.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0 ||
        chroot(merged_.c_str()) != 0 || chdir("/") != 0) {
      return kFail;
    }
    VornixSerialOrigin origin{};
    describe_(0, &origin);
    if (disk != origin.disk || std::strcmp(choice, origin.choice) != 0) {
      std::fprintf(stderr, "drive 0: \"%s\" (%s), expected \"%s\" (%s)\n", origin.disk,
                   origin.choice, disk.c_str(), choice);
      return kFail;
    }
    return kPass;
  }

  void* library_ = nullptr;
  DescribeSerialNumberFn describe_ = nullptr;
  std::string base_, layers_, merged_, image_;
  std::string root_disk_, first_fixed_;
};

void ExpectPassed(int code) {
  if (code == kCannot) GTEST_SKIP() << "cannot make the overlay here";
  EXPECT_EQ(code, kPass);
}

TEST_F(OverlayRootNamespaceTest, TheLowerLayersDiskIsDriveZeroPastAnUpperLayerOnALoopDisk) {
  ExpectPassed(DriveZeroInOverlayRoot(true, root_disk_, "holds /"));
}

TEST_F(OverlayRootNamespaceTest, LayersOutOfReachLeaveTheFirstFixedDisk) {
  ExpectPassed(DriveZeroInOverlayRoot(false, first_fixed_, "first fixed disk"));
}

}  // namespace
}  // namespace vornix::diskserial
