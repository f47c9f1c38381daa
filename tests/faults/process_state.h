// What a call may leave behind in the process: descriptors, mappings and
// heap, counted so that two moments can be compared.
#pragma once

#include <cstddef>
#include <string>

namespace vornix::testing {

struct ProcessState {
  size_t descriptors = 0;  // entries of /proc/self/fd
  size_t mappings = 0;     // lines of /proc/self/maps that map a file
  size_t heap_blocks = 0;  // blocks allocated and not freed (the fault shim's count)
};

// Counts them now; the counting itself leaves nothing behind. The heap is
// counted only with the fault shim preloaded (0 without).
ProcessState TakeProcessState();

// "" when after holds no more than before, else what grew.
std::string Growth(const ProcessState& before, const ProcessState& after);

// The same for two processes forked at different moments: "" when to
// grew from from by no more than reference_to grew from reference_from.
std::string GrowthBeyond(const ProcessState& reference_from, const ProcessState& reference_to,
                         const ProcessState& from, const ProcessState& to);

}  // namespace vornix::testing
