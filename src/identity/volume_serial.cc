#include "identity/volume_serial.h"

#include <cstring>

#include "core/caller_memory.h"
#include "release_guard.h"

namespace vornix {
namespace {

constexpr char kRoot[] = "c:\\";
constexpr size_t kPathSize = 260;

struct Search {
  const Platform* platform;
  SearchHandle handle;
};

void CloseSearch(void* state) {
  auto* search = static_cast<Search*>(state);
  search->platform->close_search(search->platform->context, search->handle);
}

// The root, c:\, followed by name into path; false when that does not fit.
bool InRoot(const char* name, char (&path)[kPathSize]) {
  size_t root = sizeof kRoot - 1;
  size_t length = std::strlen(name);
  if (root + length >= sizeof path) return false;
  std::memcpy(path, kRoot, root);
  std::memcpy(path + root, name, length + 1);
  return true;
}

// The volume serial through one entry of the root, or false when the entry
// is a directory or cannot be opened and queried.
bool SerialThroughEntry(const Platform& platform, const SearchEntry& entry, uint32_t* serial) {
  if ((entry.attributes & kAttributeDirectory) != 0) return false;
  char path[kPathSize];
  if (!InRoot(entry.name, path)) return false;  // cannot be named
  FileHandle file = platform.open_for_query(platform.context, path);
  if (file == nullptr) return false;
  bool got = platform.volume_serial(platform.context, file, serial);
  platform.close_file(platform.context, file);
  return got;
}

}  // namespace

int GetVolumeSerialID(const Platform& platform, ComputerIDRecord* id, unsigned char tag) {
  char pattern[kPathSize];
  InRoot("*", pattern);
  SearchEntry entry{};
  Search search{&platform, platform.find_first(platform.context, pattern, &entry)};
  if (search.handle == nullptr) return 0;
  uint32_t serial = 0;
  bool found = false;
  {
    ReleaseGuard guard(&CloseSearch, &search);
    do {
      found = SerialThroughEntry(platform, entry, &serial);
    } while (!found && platform.find_next(platform.context, search.handle, &entry));
  }
  if (!found) return 0;
  unsigned char number[4];
  for (int i = 0; i < 4; ++i) number[i] = static_cast<unsigned char>(serial >> (24 - 8 * i));
  CopyToCaller(id->number, number, sizeof number);
  CopyToCaller(&id->tag, &tag, sizeof tag);
  return 1;
}

}  // namespace vornix
