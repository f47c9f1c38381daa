#include "mount_source.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <sstream>
#include <vector>

#include "sysfs_files.h"

namespace vornix::diskserial {
namespace {

// Mount table fields escape blanks, tabs, newlines and backslashes as \ooo.
std::string Unescape(const std::string& field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      int value = 0;
      bool octal = true;
      for (size_t k = 1; k <= 3; ++k) {
        char c = field[i + k];
        octal = octal && c >= '0' && c <= '7';
        value = value * 8 + (c - '0');
      }
      if (octal) {
        out += static_cast<char>(value);
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  return out;
}

struct MountLine {
  std::string device;       // "MAJ:MIN"
  std::string mount_point;  // unescaped
  std::string source;       // unescaped
};

// "ID PARENT MAJ:MIN ROOT POINT OPTIONS [TAGS...] - TYPE SOURCE SUPER"
std::optional<MountLine> ParseMountLine(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> fields;
  for (std::string field; in >> field;) fields.push_back(field);
  size_t dash = 6;
  while (dash < fields.size() && fields[dash] != "-") ++dash;
  if (fields.size() < 7 || dash + 2 >= fields.size()) return std::nullopt;
  return MountLine{fields[2], Unescape(fields[4]), Unescape(fields[dash + 2])};
}

std::optional<std::string> DmDirByName(const SystemFiles& files, const std::string& name) {
  std::string block = files.sysfs + "/block/";
  for (const std::string& entry : ListNames(block)) {
    if (ReadAttribute(block + entry + "/dm/name") == name) return CanonicalPath(block + entry);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> RootMountSource(const std::string& mountinfo, DeviceNumber root) {
  std::optional<std::string> table = ReadSmallFile(mountinfo, 1 << 20);
  if (!table) return std::nullopt;
  std::optional<std::string> last, matching;
  std::istringstream lines(*table);
  for (std::string line; std::getline(lines, line);) {
    std::optional<MountLine> mount = ParseMountLine(line);
    if (!mount || mount->mount_point != "/") continue;
    last = mount->source;
    if (mount->device == DeviceText(root)) matching = mount->source;
  }
  return matching ? matching : last;
}

std::optional<std::string> BlockDirOfSource(const SystemFiles& files, const std::string& source) {
  constexpr char kDev[] = "/dev/";
  constexpr char kMapper[] = "/dev/mapper/";
  if (source.rfind(kMapper, 0) == 0) {
    if (auto dir = DmDirByName(files, source.substr(sizeof kMapper - 1))) return dir;
  } else if (source.rfind(kDev, 0) == 0) {
    std::string by_name = files.sysfs + "/class/block/" + BaseName(source);
    if (auto dir = CanonicalPath(by_name)) return dir;
  }
  // Any other node (/dev/disk/by-uuid/..., /dev/root): its device number.
  struct stat node;
  if (source.empty() || source[0] != '/' || stat(source.c_str(), &node) != 0 ||
      !S_ISBLK(node.st_mode)) {
    return std::nullopt;
  }
  DeviceNumber number{major(node.st_rdev), minor(node.st_rdev)};
  return CanonicalPath(files.sysfs + "/dev/block/" + DeviceText(number));
}

}  // namespace vornix::diskserial
