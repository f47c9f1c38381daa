// An overlay root whose mount source names no block device: its layers
// from the mount options, and the disk found through them, against fixture
// sysfs trees. The layer directories are real ones (their device numbers
// come from stat); the fixture tells which disk each number is.
#include "overlay_layers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <string>
#include <vector>

#include "disk_finder.h"
#include "sysfs_fixture.h"

namespace vornix::diskserial {
namespace {

using testing::SysfsFixture;
using Layers = std::vector<std::string>;

TEST(OverlayLayersTest, UpperFirstThenEveryLowerInOrder) {
  struct Case {
    const char* options;
    Layers layers;
  } cases[] = {
      {"rw,lowerdir=/l1:/l2,upperdir=/u,workdir=/w,uuid=on", {"/u", "/l1", "/l2"}},
      // Data-only layers after "::"; lowerdir+= one layer each.
      {"rw,lowerdir=/l1::/data,upperdir=/u,workdir=/w", {"/u", "/l1", "/data"}},
      {"rw,lowerdir+=/l1,lowerdir+=/l2,upperdir=/u,workdir=/w", {"/u", "/l1", "/l2"}},
      // Read-only overlay: no upper layer.
      {"ro,lowerdir=/l1:/l2", {"/l1", "/l2"}},
      // The table's escapes (a blank, a comma) and an escaped colon.
      {"rw,lowerdir=/my\\040lower:/a\\:b,upperdir=/x\\054y", {"/x,y", "/my lower", "/a:b"}},
      // No path holds a NUL: such a layer is left out.
      {"ro,lowerdir=/a\\000b:/c", {"/c"}},
      {"rw,workdir=/w,index=off", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    EXPECT_EQ(OverlayLayers(c.options), c.layers);
  }
}

TEST(OverlayLayersTest, OnlyTheOverlayOnRootWithRootsNumberCounts) {
  SysfsFixture fixture;
  fixture.Write(std::string(fixture.files().mountinfo),
                "21 1 0:19 / /proc rw - proc proc rw\n"
                "40 1 0:50 / /mnt rw - overlay overlay rw,lowerdir=/other,upperdir=/o,workdir=/w\n"
                "41 1 254:0 / / rw - ext4 /dev/vda rw\n"
                "42 41 0:51 / / rw - overlay overlay rw,lowerdir=/l,upperdir=/u,workdir=/w\n");
  EXPECT_EQ(RootOverlayLayers(fixture.files().mountinfo, {0, 51}), (Layers{"/u", "/l"}));
  EXPECT_EQ(RootOverlayLayers(fixture.files().mountinfo, {0, 50}), Layers{});
  EXPECT_EQ(RootOverlayLayers(fixture.files().mountinfo, {254, 0}), Layers{});
}

// A fixture machine whose disks are "aa" (first in name order, the
// fallback), "sdb" and "sdc"; two real directories stand for layers on sdb
// and sdc, and "/" is an overlay (device 0:4242) of the layers given.
class OverlayRootTest : public ::testing::Test {
 protected:
  static constexpr DeviceNumber kRoot = {0, 4242};

  void SetUp() override {
    on_sdb_ = fixture_.sysfs() + "/../layer-on-sdb";
    fixture_.Write(on_sdb_ + "/file", "");
    fixture_.Write(
        fixture_.AddDisk("devices/pci0000:00/0000:00:09.0/virtio9/block/aa", "252:0") + "/serial",
        "FALLBACK");
    AddDiskAt("sdb", DeviceOf(on_sdb_), "252:16");
    // /proc: an anonymous number on any machine, so found through the
    // mount table's line for it, which the fixture makes name /dev/sdc.
    on_sdc_ = "/proc";
    AddDiskAt("sdc", DeviceOf(on_sdc_), "252:32");
    fixture_.AddDisk("devices/virtual/block/loop0", "7:0");
  }

  static DeviceNumber DeviceOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return {major(info.st_dev), minor(info.st_dev)};
  }

  // A disk called name under the filesystem with device number device:
  // its sysfs number when device names a block device, else the mount
  // table's source for the number.
  void AddDiskAt(const std::string& name, DeviceNumber device, const std::string& spare_dev) {
    std::string dev = DeviceText(device).text;
    std::string dir = "devices/pci0000:00/0000:00:1" + name.substr(2) + ".0/virtio/block/" + name;
    if (device.major != 0) {
      fixture_.Write(fixture_.AddDisk(dir, dev) + "/serial", name + "-SERIAL");
    } else {
      fixture_.Write(fixture_.AddDisk(dir, spare_dev) + "/serial", name + "-SERIAL");
      mounts_ += "30 1 " + dev + " / /somewhere rw - ext4 /dev/" + name + " rw\n";
    }
  }

  // Drive 0 with "/" an overlay of options: its disk's name and choice.
  std::string DriveZero(const std::string& options, DiskChoice* choice) {
    fixture_.Write(
        std::string(fixture_.files().mountinfo),
        mounts_ + "50 1 " + DeviceText(kRoot).text + " / / rw - overlay overlay " + options + "\n");
    Disk disk;
    if (!FindDisk(fixture_.files(), kRoot, 0, &disk)) return "";
    *choice = disk.choice;
    return std::string(DiskName(disk));
  }

  SysfsFixture fixture_;
  std::string mounts_;
  std::string on_sdb_, on_sdc_;
};

TEST_F(OverlayRootTest, TheFirstLayerOnADiskGivesDriveZero) {
  struct Case {
    const char* what;
    std::string options;
    const char* disk;
    DiskChoice choice;
  } cases[] = {
      {"upper first", "rw,lowerdir=" + on_sdc_ + ",upperdir=" + on_sdb_ + ",workdir=/w", "sdb",
       DiskChoice::kHoldsRoot},
      {"lower when the upper is on no disk", "rw,lowerdir=" + on_sdc_ + ",upperdir=/dev,workdir=/w",
       "sdc", DiskChoice::kHoldsRoot},
      {"the next lower when one is unreachable",
       "ro,lowerdir=/no/such/layer:" + on_sdb_ + ":" + on_sdc_, "sdb", DiskChoice::kHoldsRoot},
      {"no layer on a disk: the first fixed disk", "rw,lowerdir=/no/a,upperdir=/no/b,workdir=/w",
       "aa", DiskChoice::kFirstFixed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DiskChoice choice = DiskChoice::kFurtherFixed;
    EXPECT_EQ(DriveZero(c.options, &choice), c.disk);
    EXPECT_EQ(choice, c.choice);
  }
}

TEST_F(OverlayRootTest, AnOverlaySourceThatNamesADiskIsTakenBeforeTheLayers) {
  fixture_.Write(std::string(fixture_.files().mountinfo),
                 mounts_ + "50 1 0:4242 / / rw - overlay /dev/aa rw,upperdir=" + on_sdb_ + "\n");
  Disk disk;
  ASSERT_TRUE(FindDisk(fixture_.files(), kRoot, 0, &disk));
  EXPECT_EQ(DiskName(disk), "aa");
  EXPECT_EQ(disk.choice, DiskChoice::kHoldsRoot);
}

}  // namespace
}  // namespace vornix::diskserial
