#include "memory.h"

#include <windows.h>

namespace vornix::win32 {

// One byte at least, so a zero-size list is still an allocation.
void* Allocate(void*, size_t size) {
  return HeapAlloc(GetProcessHeap(), 0, size != 0 ? size : 1);
}

void ReleaseMemory(void*, void* memory) {
  HeapFree(GetProcessHeap(), 0, memory);
}

}  // namespace vornix::win32
