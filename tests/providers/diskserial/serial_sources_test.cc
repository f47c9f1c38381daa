// Where a disk's serial is read, and how its text is made into the answer.
#include "serial_sources.h"

#include <gtest/gtest.h>

#include <cstring>

#include "serial_text.h"
#include "sysfs_fixture.h"

namespace vornix::diskserial {
namespace {

using testing::SysfsFixture;

constexpr char kUsbDevice[] = "devices/pci0000:00/0000:00:14.0/usb1/1-2";
constexpr char kUsbScsi[] = "1-2:1.0/host6/target6:0:0/6:0:0:0";

Disk DiskAt(const std::string& dir, DeviceNumber number) {
  return Disk{dir.substr(dir.rfind('/') + 1), dir, number, DiskChoice::kHoldsRoot};
}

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
  ASSERT_TRUE(ReadDiskSerial(fixture.files(), DiskAt(disk, {8, 32}), &serial));
  EXPECT_EQ(serial.text, "4C530001230101109421");
  EXPECT_EQ(serial.source, usb + "/serial");
}

TEST(SerialSourcesTest, UdevDatabaseGivesTheShortSerialWhenSysfsHasNone) {
  SysfsFixture fixture;
  std::string device = "devices/pci0000:00/0000:00:10.0/host2/target2:0:0/2:0:0:0";
  std::string disk = fixture.AddDisk(device + "/block/sdb", "8:16");
  fixture.Link(disk + "/device", fixture.sysfs() + "/" + device);
  std::string entry = fixture.files().udev_data + "/b8:16";
  // ID_SERIAL carries the model before the serial; only the short one is it.
  fixture.Write(entry,
                "S:disk/by-id/scsi-SVMware_Virtual_disk_6000c29\n"
                "E:ID_SERIAL=VMware_Virtual_disk_6000c29\n"
                "E:ID_SERIAL_SHORT=6000c29\n"
                "G:systemd\n");
  DiskSerial serial;
  ASSERT_TRUE(ReadDiskSerial(fixture.files(), DiskAt(disk, {8, 16}), &serial));
  EXPECT_EQ(serial.text, "6000c29");
  EXPECT_EQ(serial.source, entry);
}

TEST(SerialSourcesTest, BlankOrMissingSourcesAreSkipped) {
  SysfsFixture fixture;
  std::string device = fixture.sysfs() + "/devices/pci0000:00/0000:00:1f.2/ata1/0:0:0:0";
  std::string disk =
      fixture.AddDisk("devices/pci0000:00/0000:00:1f.2/ata1/0:0:0:0/block/sda", "8:0");
  fixture.Link(disk + "/device", device);
  fixture.Write(disk + "/serial", "   \n");  // blank
  fixture.Write(device + "/vpd_pg80", std::string("\x00\x83\x00\x04"
                                                  "ABCD",
                                                  8));  // another page
  DiskSerial serial;
  EXPECT_FALSE(ReadDiskSerial(fixture.files(), DiskAt(disk, {8, 0}), &serial));
  fixture.Write(fixture.files().udev_data + "/b8:0", "E:ID_SERIAL_SHORT=\n");
  EXPECT_FALSE(ReadDiskSerial(fixture.files(), DiskAt(disk, {8, 0}), &serial));
  // A page whose length runs past the file: what is there is the serial.
  fixture.Write(device + "/vpd_pg80", std::string("\x00\x80\x00\xff  ZA1B2C3D", 14));
  ASSERT_TRUE(ReadDiskSerial(fixture.files(), DiskAt(disk, {8, 0}), &serial));
  EXPECT_EQ(serial.text, "ZA1B2C3D");
}

TEST(SerialTextTest, TrimsBlanksAndPadding) {
  struct Case {
    std::string raw;
    const char* trimmed;
  } cases[] = {
      {"S4EWNX0R123456      \n", "S4EWNX0R123456"},
      {"   WD-WCC4N1234567", "WD-WCC4N1234567"},
      {std::string("\0\0 AB C \0junk", 13), "AB C"},  // inner blanks stay
      {"\t\r\n", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TrimSerial(c.raw), c.trimmed) << c.raw;
}

// The caller's buffer is 50 bytes: at most 49 characters and the NUL, and
// never a byte beyond.
TEST(SerialTextTest, WriteNeverPassesTheBuffer) {
  struct Case {
    std::string text;
    int32_t written;
  } cases[] = {
      {"ABC", 3},
      {std::string(49, 'X'), 49},
      {std::string(80, 'Y'), 49},
      {std::string(48, 'Z') + "  tail", 48},  // the cut ends in a blank
      {"", 0},
  };
  for (const Case& c : cases) {
    unsigned char memory[50 + 16];
    std::memset(memory, 0xA5, sizeof memory);
    char* buffer = reinterpret_cast<char*>(memory);
    int32_t written = WriteSerial(c.text, buffer);
    EXPECT_EQ(written, c.written) << c.text;
    if (written > 0) {
      EXPECT_EQ(std::strlen(buffer), static_cast<size_t>(written));
    }
    size_t first_untouched = written > 0 ? static_cast<size_t>(written) + 1 : 0;
    for (size_t i = first_untouched; i < sizeof memory; ++i) ASSERT_EQ(memory[i], 0xA5) << i;
  }
}

}  // namespace
}  // namespace vornix::diskserial
