/*
 * Declares an allocation function and its matching release, both taking a context pointer first.
 */
#pragma once

#include <cstddef>

namespace vornix::linux_platform {

void* Allocate(void* context, size_t size);
void ReleaseMemory(void* context, void* memory);

}  // namespace vornix::linux_platform
