// Which disk is drive n, against fixture sysfs trees shaped like real
// machines.
#include "disk_finder.h"

#include <gtest/gtest.h>

#include "serial_sources.h"
#include "sysfs_fixture.h"

namespace vornix::diskserial {
namespace {

using testing::SysfsFixture;

// This path runs down to the disk itself; the two below stop at the device, and the tests append
// the disk's part to them.
constexpr char kVirtio[] = "devices/pci0000:00/0000:00:02.0/virtio1/block/vda";
constexpr char kNvmeController[] = "devices/pci0000:00/0000:00:03.0/nvme/nvme0";
constexpr char kSata[] = "devices/pci0000:00/0000:00:1f.2/ata1/host0/target0:0:0/0:0:0:0";

// The disk's serial for drive, or "" when there is no such drive or
// serial; the chosen disk's name in *name.
std::string SerialOfDrive(const SysfsFixture& fixture, DeviceNumber root, int32_t drive,
                          std::string* name = nullptr, DiskChoice* choice = nullptr) {
  Disk disk;
  DiskSerial serial;
  if (!FindDisk(fixture.files(), root, drive, &disk)) return "";
  // Name and choice are set before the serial is read, so a caller gets them even for a disk
  // without a serial.
  if (name != nullptr) *name = DiskName(disk);
  if (choice != nullptr) *choice = disk.choice;
  return ReadDiskSerial(fixture.files(), disk, &serial) ? serial.text : "";
}

// Builds the disk below its SCSI device and links device back up to it, which is the way from the
// disk to the device's type and vpd_pg80 files. Type 0 is the SCSI code for a direct-access disk.
std::string AddSataDisk(SysfsFixture& fixture, const std::string& device, const std::string& name,
                        const std::string& dev) {
  std::string disk = fixture.AddDisk(device + "/block/" + name, dev);
  fixture.Link(disk + "/device", fixture.sysfs() + "/" + device);
  fixture.Write(fixture.sysfs() + "/" + device + "/type", "0\n");
  return disk;
}

// A fixed disk first in name order, which drive 0 would wrongly give if
// the disk under "/" were missed.
void AddDecoyDisk(SysfsFixture& fixture) {
  std::string disk = fixture.AddDisk("devices/pci0000:00/0000:00:09.0/virtio9/block/aa", "252:0");
  fixture.Write(disk + "/serial", "DECOY");
}

// The simplest path: the device number of "/" is the whole disk's own, and the serial lies in the
// disk's directory. The choice must say that the disk was found through root, not picked as a
// fallback.
TEST(DiskFinderTest, VirtioDiskHoldingRootIsDriveZero) {
  SysfsFixture fixture;
  std::string vda = fixture.AddDisk(kVirtio, "254:0");
  fixture.Write(vda + "/serial", "VIRT-0001");
  std::string name;
  DiskChoice choice{};
  EXPECT_EQ(SerialOfDrive(fixture, {254, 0}, 0, &name, &choice), "VIRT-0001");
  EXPECT_EQ(name, "vda");
  EXPECT_EQ(choice, DiskChoice::kHoldsRoot);
}

// Root is on 259:2, the second partition. The search has to climb from nvme0n1p2 to nvme0n1, and
// the serial then comes through the disk's device link from the controller, with its padding
// removed.
TEST(DiskFinderTest, NvmePartitionLeadsToTheNamespaceAndItsControllerSerial) {
  SysfsFixture fixture;
  AddDecoyDisk(fixture);
  std::string controller = fixture.sysfs() + "/" + kNvmeController;
  std::string disk = fixture.AddDisk(std::string(kNvmeController) + "/nvme0n1", "259:0");
  fixture.AddPartition(disk, "nvme0n1p1", "259:1");
  fixture.AddPartition(disk, "nvme0n1p2", "259:2");
  fixture.Link(disk + "/device", controller);
  fixture.Write(controller + "/serial", "S4EWNX0R123456      \n");  // space-padded to 20
  EXPECT_EQ(SerialOfDrive(fixture, {259, 2}, 0), "S4EWNX0R123456");
}

// Loop and device-mapper devices also live under devices/virtual, so that place alone must not
// rule a disk out.
TEST(DiskFinderTest, NvmeMultipathHeadIsADiskDespiteLivingUnderVirtual) {
  SysfsFixture fixture;
  std::string subsystem = fixture.sysfs() + "/devices/virtual/nvme-subsystem/nvme-subsys0";
  std::string head =
      fixture.AddDisk("devices/virtual/nvme-subsystem/nvme-subsys0/nvme0n1", "259:0");
  fixture.Link(head + "/device", subsystem);
  // A subsystem without its own serial attribute: the first controller's.
  std::string controller = fixture.sysfs() + "/" + kNvmeController;
  fixture.Write(controller + "/serial", "CTRL-SERIAL\n");
  fixture.Link(subsystem + "/nvme0", controller);
  EXPECT_EQ(SerialOfDrive(fixture, {259, 0}, 0), "CTRL-SERIAL");
  // Once the subsystem has a serial of its own, it goes before the controller's, which is still in
  // the tree.
  fixture.Write(subsystem + "/serial", "SUBSYS-SERIAL  \n");
  EXPECT_EQ(SerialOfDrive(fixture, {259, 0}, 0), "SUBSYS-SERIAL");
}

TEST(DiskFinderTest, SataPartitionHoldingRootGivesTheUnitSerialPage) {
  SysfsFixture fixture;
  AddDecoyDisk(fixture);
  std::string sda = AddSataDisk(fixture, kSata, "sda", "8:0");
  fixture.AddPartition(sda, "sda1", "8:1");
  // Page 0x80 with a 20-byte serial, blank-led and NUL-padded after it.
  std::string page("\x00\x80\x00\x14", 4);
  // Five blanks and 15 characters make up the 20 bytes (0x14) that the header announces; the four
  // NULs lie beyond that length. The header needs its explicit size because its first byte is NUL,
  // where a plain C string would end.
  page += std::string("     WD-WCC4N1234567", 20) + std::string(4, '\0');
  fixture.Write(fixture.sysfs() + "/" + kSata + "/vpd_pg80", page);
  EXPECT_EQ(SerialOfDrive(fixture, {8, 1}, 0), "WD-WCC4N1234567");
}

// Two layers are stacked: 253:1 is dm-1, whose slaves directory leads to dm-0, whose slaves lead
// to vda2, a partition of vda. One step down is not enough, and the last step goes from partition
// to disk.
TEST(DiskFinderTest, DeviceMapperLeadsThroughItsMemberToTheDisk) {
  SysfsFixture fixture;
  AddDecoyDisk(fixture);
  std::string vda = fixture.AddDisk(kVirtio, "254:0");
  fixture.Write(vda + "/serial", "UNDER-LVM");
  std::string vda2 = fixture.AddPartition(vda, "vda2", "254:2");
  std::string crypt = fixture.AddDeviceMapper("dm-0", "253:0", "luks-root", vda2);
  fixture.AddDeviceMapper("dm-1", "253:1", "vg-root", crypt);
  EXPECT_EQ(SerialOfDrive(fixture, {253, 1}, 0), "UNDER-LVM");
}

// btrfs and overlay report anonymous device numbers (major 0): the mount
// table's source of "/" names the device instead.
TEST(DiskFinderTest, AnonymousRootDeviceIsFoundThroughTheMountSource) {
  // The three sources need different lookups: a partition by its kernel name, a mapper name that
  // appears only in dm-0's dm/name file, and the mapper device by its kernel name. All of them end
  // at vda.
  struct Case {
    const char* source;
  } cases[] = {{"/dev/vda2"}, {"/dev/mapper/vg-root"}, {"/dev/dm-0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    SysfsFixture fixture;
    std::string vda = fixture.AddDisk(kVirtio, "254:0");
    fixture.Write(vda + "/serial", "BTRFS-DISK");
    std::string vda2 = fixture.AddPartition(vda, "vda2", "254:2");
    fixture.AddDeviceMapper("dm-0", "253:0", "vg-root", vda2);
    // Another disk first in name order, so the fallback would be wrong.
    fixture.Write(
        fixture.AddDisk("devices/pci0000:00/0000:00:05.0/virtio3/block/aaa", "252:0") + "/serial",
        "FALLBACK");
    // The /proc line comes first and also has major 0, so the lookup has to pick the line whose
    // mount point is "/". The source is the second field after the lone dash, behind the file
    // system type.
    fixture.Write(std::string(fixture.files().mountinfo),
                  "21 1 0:19 / /proc rw - proc proc rw\n"
                  "28 1 0:35 /@ / rw,relatime shared:1 - btrfs " +
                      std::string(c.source) + " rw,subvol=/@\n");
    EXPECT_EQ(SerialOfDrive(fixture, {0, 35}, 0), "BTRFS-DISK");
  }
}

// A live system booted from a CD or DVD has "/" on the optical drive,
// which can carry no disk serial: drive 0 is then the first fixed disk.
TEST(DiskFinderTest, RootOnAnOpticalDriveIsNotTakenAsTheDisk) {
  SysfsFixture fixture;
  std::string sr0 = AddSataDisk(fixture, kSata, "sr0", "11:0");
  fixture.Write(fixture.sysfs() + "/" + kSata + "/type", "5\n");
  fixture.Write(sr0 + "/serial", "OPTICAL");
  std::string vda = fixture.AddDisk(kVirtio, "254:0");
  fixture.Write(vda + "/serial", "FIXED-DISK");
  fixture.Write(std::string(fixture.files().mountinfo), "28 1 11:0 / / ro - iso9660 /dev/sr0 ro\n");
  std::string name;
  DiskChoice choice{};
  EXPECT_EQ(SerialOfDrive(fixture, {11, 0}, 0, &name, &choice), "FIXED-DISK");
  EXPECT_EQ(name, "vda");
  EXPECT_EQ(choice, DiskChoice::kFirstFixed);
}

// Neither way to root's disk helps here: 7:0 is a loop device, and so is the mount source. With
// only virtual devices in the tree there is no fixed disk to fall back on either, so drive 0 fails
// just as drive 1 does.
TEST(DiskFinderTest, LoopDevicesOnlyGiveNoDrive) {
  SysfsFixture fixture;
  fixture.AddDisk("devices/virtual/block/loop0", "7:0");
  fixture.AddDisk("devices/virtual/block/zram0", "252:0");
  fixture.Write(std::string(fixture.files().mountinfo), "28 1 7:0 / / rw - ext4 /dev/loop0 rw\n");
  Disk disk;
  EXPECT_FALSE(FindDisk(fixture.files(), {7, 0}, 0, &disk));
  EXPECT_FALSE(FindDisk(fixture.files(), {7, 0}, 1, &disk));
}

TEST(DiskFinderTest, FurtherDrivesAreTheOtherFixedDisksInNameOrder) {
  SysfsFixture fixture;
  // Listed out of order on purpose of the sorting: names compare by number, so nvme2n1 comes
  // before nvme10n1, where plain text order would reverse them. Of the seven, sdc, sr0 and sdd
  // must not appear as further drives.
  struct Device {
    const char* name;
    const char* dev;
    const char* scsi_type;
    bool removable;
  } devices[] = {
      {"sdb", "8:16", "0", false},     {"sda", "8:0", "0", false}, {"nvme10n1", "259:1", "", false},
      {"nvme2n1", "259:0", "", false}, {"sdc", "8:32", "0", true},  // a USB stick
      {"sr0", "11:0", "5", true},  // optical drives, by name and by type
      {"sdd", "8:48", "5", false},
  };
  for (const Device& d : devices) {
    std::string device = std::string("devices/pci0000:00/0000:00:1f.2/") + d.name + "/0:0:0:0";
    std::string disk = fixture.AddDisk(device + "/block/" + d.name, d.dev, d.removable);
    fixture.Link(disk + "/device", fixture.sysfs() + "/" + device);
    // The NVMe disks get an empty type file and must still count as disks.
    fixture.Write(fixture.sysfs() + "/" + device + "/type", d.scsi_type);
    // Each disk's serial is its own name, so the serial that comes back tells which disk was
    // chosen.
    fixture.Write(disk + "/serial", d.name);
  }
  fixture.Write(fixture.AddDisk("devices/virtual/block/loop0", "7:0") + "/serial", "loop0");

  // Root's disk is drive 0, and the remaining fixed disks follow without naming it again: with
  // root on sdb, sda becomes drive 3 and there is no drive 4. Holding root outweighs being
  // removable, so sdc leads its list, though it is missing from the others. No mount table is
  // written in this test, so 0:99 cannot be traced and the first fixed disk becomes drive 0.
  struct Case {
    DeviceNumber root;
    std::vector<std::string> drives;
  } cases[] = {
      {{0, 99}, {"nvme2n1", "nvme10n1", "sda", "sdb"}},         // root's disk unknown
      {{8, 16}, {"sdb", "nvme2n1", "nvme10n1", "sda"}},         // root on sdb
      {{8, 32}, {"sdc", "nvme2n1", "nvme10n1", "sda", "sdb"}},  // a removable root disk
      {{7, 0}, {"nvme2n1", "nvme10n1", "sda", "sdb"}},          // root on a loop device
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(DeviceText(c.root).text);
    for (size_t drive = 0; drive < c.drives.size(); ++drive) {
      EXPECT_EQ(SerialOfDrive(fixture, c.root, static_cast<int32_t>(drive)), c.drives[drive]);
    }
    // The number just past the last drive and a negative one must both find nothing.
    EXPECT_EQ(SerialOfDrive(fixture, c.root, static_cast<int32_t>(c.drives.size())), "");
    EXPECT_EQ(SerialOfDrive(fixture, c.root, -1), "");
  }
}

}  // namespace
}  // namespace vornix::diskserial
