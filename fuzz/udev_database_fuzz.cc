// The disk provider's reader of udev's database entry, on any entry text,
// against a model of which line it must take: the first line (as the line
// reader cuts lines) that starts with E:ID_SERIAL_SHORT=, whose value the
// serial text rule (fuzzed on its own) turns into the answer. The disk in
// the fixture tree has no other source, so the entry decides alone.
#include <string>
#include <string_view>

#include "diskserial/linux/disk_finder.h"
#include "diskserial/linux/serial_sources.h"
#include "diskserial/serial_text.h"
#include "fuzz_input.h"
#include "scratch_tree.h"

namespace {

using namespace vornix::diskserial;
using vornix::fuzz::Require;

constexpr std::string_view kKey = "E:ID_SERIAL_SHORT=";
constexpr size_t kLineLimit = 4096;  // the line reader's buffer

struct Tree {
  Tree() {
    const std::string& root = vornix::fuzz::ScratchRoot();
    sysfs = root + "/sys";
    udev = root + "/udev";
    mountinfo = root + "/mountinfo";
    disk = sysfs + "/devices/pci0000:00/0000:00:10.0/host2/target2:0:0/2:0:0:0/block/sda";
    vornix::fuzz::MakeDirectories(disk);
    vornix::fuzz::MakeDirectories(udev);
    vornix::fuzz::WriteFile(disk + "/dev", "8:0\n");
    files = {sysfs.c_str(), mountinfo.c_str(), udev.c_str()};
  }
  std::string sysfs, udev, mountinfo, disk;
  SystemFiles files;
};

// The value of the first line with the key, as the reader cuts lines;
// false when no line has it.
bool ModelValue(std::string_view text, std::string_view* value) {
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, std::min(end, kLineLimit));
    if (line.substr(0, kKey.size()) == kKey) {
      *value = line.substr(kKey.size());
      return true;
    }
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Tree tree;
  std::string_view entry(reinterpret_cast<const char*>(data), std::min<size_t>(size, 1 << 16));
  vornix::fuzz::WriteFile(tree.udev + "/b8:0", entry);
  DiskSerial serial;
  bool found =
      ReadDiskSerial(tree.files, Disk{SysPath(tree.disk), DiskChoice::kHoldsRoot}, &serial);
  std::string_view value;
  char expected[kMaxSerialLength + 1] = {};
  bool expect_found = ModelValue(entry, &value) && WriteSerial(value, expected) > 0;
  Require(found == expect_found, "a serial exactly when the first key line has one");
  if (found) {
    Require(std::string_view(serial.text) == expected, "the serial is the first key line's");
    Require(serial.source.view() == tree.udev + "/b8:0", "the source is the entry");
  }
  return 0;
}
