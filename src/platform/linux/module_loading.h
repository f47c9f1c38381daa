#pragma once

#include "platform/platform.h"

namespace vornix::linux_platform {

// dlopen of the mapped name, found by the dynamic loader's own search only:
// LD_LIBRARY_PATH, then this module's RUNPATH ($ORIGIN), then the system.
LibraryHandle LoadLibrary(void* context, const char* file_name);
EntryPoint Resolve(void* context, LibraryHandle library, const char* name);
void ReleaseLibrary(void* context, LibraryHandle library);

}  // namespace vornix::linux_platform
