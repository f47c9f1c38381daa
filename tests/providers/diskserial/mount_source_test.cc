// The disk under "/" when its device number leads nowhere in sysfs (btrfs,
// overlay, a number sysfs does not know): the mount table's source of "/",
// in the forms machines write it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <thread>

#include "disk_finder.h"
#include "serial_sources.h"
#include "sysfs_fixture.h"

namespace vornix::diskserial {
namespace {

using testing::SysfsFixture;

// vda (the root's disk, partition vda2 254:2), vdb (partition vdb1 254:17)
// and aa, a fixed disk first in name order: what drive 0 is when the
// root's disk is not found.
struct Machine {
  Machine() {
    std::string vda = fixture.AddDisk("devices/pci0000:00/0000:00:02.0/virtio1/block/vda", "254:0");
    fixture.Write(vda + "/serial", "ROOT-DISK");
    fixture.AddPartition(vda, "vda2", "254:2");
    std::string vdb =
        fixture.AddDisk("devices/pci0000:00/0000:00:04.0/virtio2/block/vdb", "254:16");
    fixture.Write(vdb + "/serial", "OTHER-DISK");
    fixture.AddPartition(vdb, "vdb1", "254:17");
    std::string aa = fixture.AddDisk("devices/pci0000:00/0000:00:09.0/virtio9/block/aa", "252:0");
    fixture.Write(aa + "/serial", "FIRST-FIXED");
  }
  std::string SerialOfDriveZero(const std::string& mountinfo, DeviceNumber root,
                                DiskChoice* choice) {
    fixture.Write(std::string(fixture.files().mountinfo), mountinfo);
    Disk disk;
    DiskSerial serial;
    if (!FindDisk(fixture.files(), root, 0, &disk)) return "";
    *choice = disk.choice;
    return ReadDiskSerial(fixture.files(), disk, &serial) ? serial.text : "";
  }
  SysfsFixture fixture;
};

constexpr char kProc[] = "21 1 0:19 / /proc rw - proc proc rw\n";

TEST(MountSourceTest, TheRootsLineOrTheLastRootLineNamesTheDevice) {
  struct Case {
    const char* what;
    std::string mountinfo;
    DeviceNumber root;
    const char* serial;
    DiskChoice choice;
  } cases[] = {
      {"stacked mounts on /: the one with the root's number, not the last",
       std::string(kProc) + "28 1 0:41 / / rw - btrfs /dev/vdb1 rw\n" +
           "29 28 0:42 / / rw - btrfs /dev/vda2 rw\n",
       {0, 41},
       "OTHER-DISK",
       DiskChoice::kHoldsRoot},
      {"no line has the root's number: the last mount on /, the visible one",
       std::string(kProc) + "28 1 0:41 / / rw - btrfs /dev/vdb1 rw\n" +
           "29 28 0:42 / / rw - btrfs /dev/vda2 rw\n",
       {0, 99},
       "ROOT-DISK",
       DiskChoice::kHoldsRoot},
      {"a number sysfs does not know, with its line",
       "28 1 8:99 / / rw - ext4 /dev/vda2 rw\n",
       {8, 99},
       "ROOT-DISK",
       DiskChoice::kHoldsRoot},
      {"no mount on / at all: the first fixed disk",
       kProc,
       {0, 41},
       "FIRST-FIXED",
       DiskChoice::kFirstFixed},
      {"an overlay root names no device: the first fixed disk",
       "28 1 0:41 / / rw - overlay overlay rw,lowerdir=/l\n",
       {0, 41},
       "FIRST-FIXED",
       DiskChoice::kFirstFixed},
      {"a source that is no block device node",
       "28 1 0:41 / / rw - btrfs /etc/hostname rw\n",
       {0, 41},
       "FIRST-FIXED",
       DiskChoice::kFirstFixed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Machine machine;
    DiskChoice choice{};
    EXPECT_EQ(machine.SerialOfDriveZero(c.mountinfo, c.root, &choice), c.serial);
    EXPECT_EQ(choice, c.choice);
  }
}

// Runs body on a fresh thread with a mount namespace of its own and a
// tmpfs over /dev, which only that thread sees.
void WithPrivateDev(const std::function<void()>& body) {
  std::thread thread([&] {
    if (unshare(CLONE_FS | CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("vornix-dev", "/dev", "tmpfs", 0, "mode=0755") != 0) {
      ADD_FAILURE() << "cannot mount a private /dev";
      return;
    }
    body();
  });
  thread.join();
}

// Sources that name the device by a node other than /dev/NAME: the
// kernel's /dev/root, and udev's links. The node's device number leads
// to the disk.
TEST(MountSourceTest, ANodeOutsideTheDeviceNamesGivesTheDiskByItsNumber) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root for a private /dev";
  WithPrivateDev([] {
    ASSERT_EQ(mknod("/dev/root", S_IFBLK | 0600, makedev(254, 2)), 0);
    ASSERT_EQ(mknod("/dev/vda2", S_IFBLK | 0600, makedev(254, 2)), 0);
    ASSERT_EQ(mkdir("/dev/disk", 0755), 0);
    ASSERT_EQ(mkdir("/dev/disk/by-uuid", 0755), 0);
    ASSERT_EQ(symlink("../../vda2", "/dev/disk/by-uuid/4f6a0c1e-2b3d-4c5e-8f90-a1b2c3d4e5f6"), 0);
    for (const char* source :
         {"/dev/root", "/dev/disk/by-uuid/4f6a0c1e-2b3d-4c5e-8f90-a1b2c3d4e5f6"}) {
      SCOPED_TRACE(source);
      Machine machine;
      DiskChoice choice{};
      std::string line = std::string("28 1 0:41 / / rw - btrfs ") + source + " rw\n";
      EXPECT_EQ(machine.SerialOfDriveZero(line, {0, 41}, &choice), "ROOT-DISK");
      EXPECT_EQ(choice, DiskChoice::kHoldsRoot);
    }
  });
}

}  // namespace
}  // namespace vornix::diskserial
