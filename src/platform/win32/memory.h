#pragma once

#include <cstddef>

namespace vornix::win32 {

// The process heap.
void* Allocate(void* context, size_t size);
void ReleaseMemory(void* context, void* memory);

}  // namespace vornix::win32
