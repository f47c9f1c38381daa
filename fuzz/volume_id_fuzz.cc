// The volume-ID reader of /dev/disk/by-uuid on any set of link names,
// against a model: a link names the volume exactly when its name is
// XXXX-XXXX in hex and it leads to the volume's block device; the ID is
// that name's number. Also the UUID fold, by its definition: bytes 0-3
// XOR bytes 8-11, each read little-endian.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "scratch_tree.h"
#include "volume_id.h"

namespace {

using vornix::fuzz::Require;
using vornix::linux_platform::FoldUuid;
using vornix::linux_platform::VolumeIdFromUuidLinks;

// A block device of this machine to link to; "" when there is none (then
// no link can name a volume).
std::string SomeBlockDevice() {
  for (const char* path : {"/dev/loop0", "/dev/loop1", "/dev/vda", "/dev/sda", "/dev/nvme0n1"}) {
    struct stat node;
    if (stat(path, &node) == 0 && S_ISBLK(node.st_mode)) return path;
  }
  return "";
}

bool ModelName(std::string_view name, uint32_t* id) {
  if (name.size() != 9 || name[4] != '-') return false;
  uint32_t value = 0;
  for (size_t i = 0; i < 9; ++i) {
    if (i == 4) continue;
    char c = name[i];
    int digit = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
    if (digit < 0) return false;
    value = value << 4 | static_cast<uint32_t>(digit);
  }
  *id = value;
  return true;
}

void ClearDirectory(const std::string& dir) {
  DIR* entries = opendir(dir.c_str());
  if (entries == nullptr) return;
  while (const dirent* entry = readdir(entries)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") unlink((dir + "/" + name).c_str());
  }
  closedir(entries);
}

void CheckFold(const uint8_t* data, size_t size) {
  if (size < 16) return;
  auto word = [&](size_t at) {
    return uint32_t{data[at]} | uint32_t{data[at + 1]} << 8 | uint32_t{data[at + 2]} << 16 |
           uint32_t{data[at + 3]} << 24;
  };
  Require(FoldUuid(data) == (word(0) ^ word(8)), "the fold is bytes 0-3 XOR bytes 8-11");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string device = SomeBlockDevice();
  static const std::string dir = vornix::fuzz::ScratchRoot() + "/by-uuid";
  static const dev_t number = [] {
    vornix::fuzz::MakeDirectories(dir);
    struct stat node {};
    return device.empty() || stat(device.c_str(), &node) != 0 ? dev_t{0} : node.st_rdev;
  }();
  CheckFold(data, size);
  ClearDirectory(dir);
  // Names split at '/' and NUL; those ending in '~' lead elsewhere.
  std::set<uint32_t> expected;
  vornix::fuzz::Fields fields(data, size, '/');
  for (int count = 0; count < 16 && !fields.Rest().empty(); ++count) {
    std::string name(fields.Next());
    name = name.substr(0, name.find('\0'));
    if (name.empty() || name == "." || name == ".." || name.size() > 255) continue;
    bool elsewhere = name.back() == '~' || device.empty();
    std::string path = dir + "/" + name;
    if (symlink(elsewhere ? "/dev/null" : device.c_str(), path.c_str()) != 0) continue;
    uint32_t id;
    if (!elsewhere && ModelName(name, &id)) expected.insert(id);
  }
  uint32_t serial = 0;
  bool found = VolumeIdFromUuidLinks(dir.c_str(), number, &serial);
  Require(found == !expected.empty(), "an ID exactly when a volume-ID link leads to the device");
  if (found) Require(expected.count(serial) == 1, "the ID is the number of a link that names it");
  return 0;
}
