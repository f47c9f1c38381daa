#include <cstdlib>

#include "platform/os.h"

namespace vornix::os {

// malloc(0) may answer null; one byte keeps a zero-size list allocatable.
void* Allocate(void*, size_t size) {
  return std::malloc(size != 0 ? size : 1);
}

void ReleaseMemory(void*, void* memory) {
  std::free(memory);
}

}  // namespace vornix::os
