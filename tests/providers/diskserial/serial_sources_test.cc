// Where a disk's serial is read, and how its text is made into the answer.
#include "serial_sources.h"

#include <gtest/gtest.h>

#include "sysfs_fixture.h"

namespace vornix::diskserial {
namespace {

using testing::SysfsFixture;

constexpr char kUsbDevice[] = "devices/pci0000:00/0000:00:14.0/usb1/1-2";
constexpr char kUsbScsi[] = "1-2:1.0/host6/target6:0:0/6:0:0:0";

// Builds the disk directly from its directory, so these tests exercise ReadDiskSerial without the
// search in FindDisk.
Disk DiskAt(const std::string& dir) {
  return Disk{SysPath(dir), DiskChoice::kHoldsRoot};
}

// Neither the disk nor its SCSI device has a serial here. It lies several levels further up, in
// the directory that also holds idVendor, so the reader has to climb from the device link to get
// there.
TEST(SerialSourcesTest, UsbStorageGivesTheUsbDeviceSerial) {
  SysfsFixture fixture;
  std::string usb = fixture.sysfs() + "/" + kUsbDevice;
  std::string scsi = usb + "/" + kUsbScsi;
  std::string disk = fixture.AddDisk(std::string(kUsbDevice) + "/" + kUsbScsi + "/block/sdc",
                                     "8:32", /*removable=*/true);
  fixture.Link(disk + "/device", scsi);
  fixture.Write(scsi + "/type", "0\n");
  fixture.Write(usb + "/idVendor", "0781\n");
  fixture.Write(usb + "/serial", "4C530001230101109421\n");
  DiskSerial serial;
  ASSERT_TRUE(ReadDiskSerial(fixture.files(), DiskAt(disk), &serial));
  EXPECT_STREQ(serial.text, "4C530001230101109421");
  EXPECT_EQ(serial.source.view(), usb + "/serial");
}

TEST(SerialSourcesTest, UdevDatabaseGivesTheShortSerialWhenSysfsHasNone) {
  SysfsFixture fixture;
  std::string device = "devices/pci0000:00/0000:00:10.0/host2/target2:0:0/2:0:0:0";
  std::string disk = fixture.AddDisk(device + "/block/sdb", "8:16");
  fixture.Link(disk + "/device", fixture.sysfs() + "/" + device);
  // The udev database names a block device's entry by b and its number, here b8:16, so the reader
  // needs the disk's dev file to find it.
  std::string entry = std::string(fixture.files().udev_data) + "/b8:16";
  // ID_SERIAL carries the model before the serial; only the short one is it.
  fixture.Write(entry,
                "S:disk/by-id/scsi-SVMware_Virtual_disk_6000c29\n"
                "E:ID_SERIAL=VMware_Virtual_disk_6000c29\n"
                "E:ID_SERIAL_SHORT=6000c29\n"
                "G:systemd\n");
  DiskSerial serial;
  ASSERT_TRUE(ReadDiskSerial(fixture.files(), DiskAt(disk), &serial));
  EXPECT_STREQ(serial.text, "6000c29");
  EXPECT_EQ(serial.source.view(), entry);
}

// The sources are spoilt one by one and the read must fail each time, until a usable page appears
// and is taken in spite of the blank ones around it.
TEST(SerialSourcesTest, BlankOrMissingSourcesAreSkipped) {
  SysfsFixture fixture;
  std::string device = fixture.sysfs() + "/devices/pci0000:00/0000:00:1f.2/ata1/0:0:0:0";
  std::string disk =
      fixture.AddDisk("devices/pci0000:00/0000:00:1f.2/ata1/0:0:0:0/block/sda", "8:0");
  fixture.Link(disk + "/device", device);
  fixture.Write(disk + "/serial", "   \n");  // blank
  // The second byte is the page code, and 0x83 is not the serial page 0x80, so ABCD must not be
  // taken. The literal is split because A to D are hex digits and would otherwise be read as part
  // of \x04.
  fixture.Write(device + "/vpd_pg80", std::string("\x00\x83\x00\x04"
                                                  "ABCD",
                                                  8));  // another page
  DiskSerial serial;
  EXPECT_FALSE(ReadDiskSerial(fixture.files(), DiskAt(disk), &serial));
  // The key is there but its value is empty, which must count as no serial rather than as an empty
  // one.
  fixture.Write(std::string(fixture.files().udev_data) + "/b8:0", "E:ID_SERIAL_SHORT=\n");
  EXPECT_FALSE(ReadDiskSerial(fixture.files(), DiskAt(disk), &serial));
  // A page whose length runs past the file: what is there is the serial.
  fixture.Write(device + "/vpd_pg80", std::string("\x00\x80\x00\xff  ZA1B2C3D", 14));
  // The header announces 255 bytes, but the file's 14 bytes leave 10 after the header: two blanks
  // and the 8 characters expected below.
  ASSERT_TRUE(ReadDiskSerial(fixture.files(), DiskAt(disk), &serial));
  EXPECT_STREQ(serial.text, "ZA1B2C3D");
}

// The page length (big-endian, bytes 2 and 3) ends the serial: what a
// device returns after it is not part of it.
TEST(SerialSourcesTest, BytesAfterTheVpdPageAreNotPartOfTheSerial) {
  SysfsFixture fixture;
  std::string device = fixture.sysfs() + "/devices/pci0000:00/0000:00:1f.2/ata1/0:0:0:0";
  std::string disk =
      fixture.AddDisk("devices/pci0000:00/0000:00:1f.2/ata1/0:0:0:0/block/sda", "8:0");
  fixture.Link(disk + "/device", device);
  fixture.Write(device + "/vpd_pg80", std::string("\x00\x80\x00\x08ZA1B2C3DTRAILING", 20));
  DiskSerial serial;
  ASSERT_TRUE(ReadDiskSerial(fixture.files(), DiskAt(disk), &serial));
  EXPECT_STREQ(serial.text, "ZA1B2C3D");
}

}  // namespace
}  // namespace vornix::diskserial
