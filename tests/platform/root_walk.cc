/*
 * Walks the root through the os:: calls until an entry gives a volume serial, and counts open
 * descriptors so that tests can show the walk leaks none.
 */
#include "root_walk.h"

#include <dirent.h>

#include <cstring>

#include "file_system.h"
#include "platform/os.h"

namespace vornix::linux_platform::testing {

RootWalk WalkRoot() {
  RootWalk walk;
  SearchEntry entry;
  SearchHandle search = os::FindFirst(nullptr, "c:\\*", &entry);
  if (search == nullptr) return walk;
  walk.listed = true;
  for (bool more = true; more && !walk.found; more = os::FindNext(nullptr, search, &entry)) {
    ++walk.entries;
    if ((entry.attributes & kAttributeDirectory) != 0) continue;
    FileHandle file = os::OpenForQuery(nullptr, (std::string("c:\\") + entry.name).c_str());
    if (file == nullptr) continue;
    walk.found = os::VolumeSerial(nullptr, file, &walk.serial);
    // Copied at once, because the loop's FindNext still runs after a find and may overwrite entry
    // before the condition ends the loop.
    if (walk.found) walk.entry = entry.name;
    os::CloseFile(nullptr, file);
  }
  os::CloseSearch(nullptr, search);
  return walk;
}

int OpenDescriptorCount() {
  DIR* fds = opendir("/proc/self/fd");
  if (fds == nullptr) return -1;
  int count = 0;
  while (const dirent* found = readdir(fds)) {
    // Skips "." and "..", which are not descriptors.
    if (found->d_name[0] != '.') ++count;
  }
  closedir(fds);
  return count - 1;  // the listing's own descriptor
}

}  // namespace vornix::linux_platform::testing
