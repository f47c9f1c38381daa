/*
 * Asks stat(1) for the type and ID of the filesystem at "/" and takes the volume serial from them.
 * Both public functions call StatRoot afresh, so neither depends on the other having run.
 */
#include "root_serial.h"

#include <cinttypes>
#include <cstdio>

namespace vornix::testing {
namespace {

constexpr uint32_t kExtMagic = 0xEF53;
constexpr uint32_t kBtrfsMagic = 0x9123683E;

struct RootFilesystem {
  bool read = false;
  uint32_t type = 0;  // statfs's f_type
  uint64_t id = 0;    // the two words of f_fsid, the first in the high half
};

RootFilesystem StatRoot() {
  RootFilesystem root;
  FILE* output = popen("stat -f --format='%t %i' / 2>/dev/null", "r");
  if (output == nullptr) return root;
  unsigned long type = 0;
  uint64_t id = 0;
  // Both fields must parse. When stat is missing, the pipe is empty and read stays false.
  root.read = std::fscanf(output, "%lx %" SCNx64, &type, &id) == 2;
  root.type = static_cast<uint32_t>(type);
  root.id = id;
  pclose(output);
  return root;
}

}  // namespace

std::optional<uint32_t> RootSerialByFsid() {
  RootFilesystem root = StatRoot();
  if (!root.read || (root.type != kExtMagic && root.type != kBtrfsMagic) || root.id == 0) {
    return std::nullopt;
  }
  // The first word is the high half: ID 1a2b3c4d5e6f7081 gives 0x1a2b3c4d.
  return static_cast<uint32_t>(root.id >> 32);
}

std::string NoRootSerialReason() {
  RootFilesystem root = StatRoot();
  if (!root.read) return "stat -f / gave no answer";
  char text[112];
  std::snprintf(text, sizeof text,
                "/ is not ext2/3/4 or btrfs with a filesystem ID (type 0x%" PRIX32
                "): no volume serial known here",
                root.type);
  return text;
}

}  // namespace vornix::testing
