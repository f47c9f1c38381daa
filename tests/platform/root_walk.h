// The volume serial walk over "c:\", as the library does it, through the
// Linux file-system layer.
#pragma once

#include <cstdint>
#include <string>

namespace vornix::linux_platform::testing {

struct RootWalk {
  bool listed = false;  // the search started
  int entries = 0;      // entries delivered until the walk ended
  bool found = false;   // an entry gave a serial
  uint32_t serial = 0;
  std::string entry;  // the entry that gave it
};

// Lists "c:\*", skips directories, opens each other entry for queries and
// asks its volume serial; ends at the first that gives one.
RootWalk WalkRoot();

// The number of open descriptors of this process.
int OpenDescriptorCount();

}  // namespace vornix::linux_platform::testing
