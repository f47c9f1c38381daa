#include "root_serial.h"

#include <sys/statfs.h>

#include <cstdio>
#include <cstring>

namespace vornix::testing {
namespace {

constexpr uint32_t kExtMagic = 0xEF53;
constexpr uint32_t kBtrfsMagic = 0x9123683E;

}  // namespace

std::optional<uint32_t> RootSerialByFsid() {
  struct statfs info;
  if (statfs("/", &info) != 0) return std::nullopt;
  uint32_t type = static_cast<uint32_t>(info.f_type);
  if (type != kExtMagic && type != kBtrfsMagic) return std::nullopt;
  uint32_t words[2];
  std::memcpy(words, &info.f_fsid, sizeof words);
  if (words[0] == 0 && words[1] == 0) return std::nullopt;
  return words[0];
}

std::string NoRootSerialReason() {
  struct statfs info;
  if (statfs("/", &info) != 0) return "statfs(\"/\") fails";
  char text[96];
  std::snprintf(text, sizeof text,
                "/ is not ext2/3/4 or btrfs with an f_fsid (f_type 0x%lX): no volume serial "
                "known here",
                static_cast<unsigned long>(info.f_type));
  return text;
}

}  // namespace vornix::testing
