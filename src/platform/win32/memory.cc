// The adapter-list buffer comes from the process heap.
#include <windows.h>

#include "platform/os.h"

namespace vornix::os {

// One byte at least, so a zero-size list is still an allocation.
void* Allocate(void*, size_t size) {
  return HeapAlloc(GetProcessHeap(), 0, size != 0 ? size : 1);
}

void ReleaseMemory(void*, void* memory) {
  HeapFree(GetProcessHeap(), 0, memory);
}

}  // namespace vornix::os
