/*
 * Counts what the process holds at one moment and compares such counts. Descriptors and file
 * mappings are read from /proc/self, and live heap blocks come from the fault shim's counter when
 * it is loaded. The comparison sets the growth between two states against the growth between two
 * reference states, and describes in text each field that exceeds it.
 */
#include "process_state.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "fault_shim.h"

namespace vornix::testing {
namespace {

size_t CountDescriptors() {
  DIR* listing = opendir("/proc/self/fd");
  if (listing == nullptr) return 0;
  size_t count = 0;
  while (const dirent* entry = readdir(listing)) {
    if (entry->d_name[0] != '.') ++count;
  }
  closedir(listing);
  // With 0, 1 and 2 open, the listing shows four entries and the answer is 3.
  return count - 1;  // the listing's own descriptor
}

// Mappings of files only: anonymous neighbours merge or not as the layout
// falls, which differs between two forks, while blocks of the heap are
// counted in its bytes. A file-backed line starts its path with " /".
size_t CountFileMappings() {
  int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  size_t mappings = 0;
  char buffer[4096];
  // Kept across reads, so that a space ending one buffer and a slash starting the next still count
  // as a path.
  char previous = 0;
  bool counted = false;  // this line's path was seen
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) {
    for (ssize_t i = 0; i < got; ++i) {
      char c = buffer[i];
      if (c == '\n') {
        counted = false;
      } else if (c == '/' && previous == ' ' && !counted) {
        ++mappings;
        counted = true;
      }
      previous = c;
    }
  }
  close(fd);
  return mappings;
}

}  // namespace

ProcessState TakeProcessState() {
  ProcessState state;
  state.descriptors = CountDescriptors();
  state.mappings = CountFileMappings();
  // Looked up once; null without the shim. The count is read last, after closedir has freed the
  // listing.
  static const auto live_blocks =
      reinterpret_cast<VornixFaultLiveBlocksFn>(dlsym(RTLD_DEFAULT, "vornix_fault_live_blocks"));
  state.heap_blocks = live_blocks != nullptr ? static_cast<size_t>(live_blocks()) : 0;
  return state;
}

std::string Growth(const ProcessState& before, const ProcessState& after) {
  // The reference pair is one state twice, so the allowed growth is 0.
  return GrowthBeyond(before, before, before, after);
}

std::string GrowthBeyond(const ProcessState& reference_from, const ProcessState& reference_to,
                         const ProcessState& from, const ProcessState& to) {
  std::string growth;
  auto add = [&](const char* what, size_t ProcessState::*field) {
    auto grown = [field](const ProcessState& a, const ProcessState& b) {
      // Signed, so that a field that shrank gives a negative number instead of wrapping.
      return static_cast<long long>(b.*field) - static_cast<long long>(a.*field);
    };
    long long allowed = grown(reference_from, reference_to);
    long long got = grown(from, to);
    // If the reference went from 3 to 4 descriptors and this process from 5 to 7, the text is
    // "descriptors grew by 2 (allowed 1)".
    if (got > allowed) {
      growth += std::string(growth.empty() ? "" : ", ") + what + " grew by " + std::to_string(got) +
                " (allowed " + std::to_string(allowed) + ")";
    }
  };
  add("descriptors", &ProcessState::descriptors);
  add("mappings", &ProcessState::mappings);
  add("heap blocks", &ProcessState::heap_blocks);
  return growth;
}

}  // namespace vornix::testing
