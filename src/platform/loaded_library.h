// An outside library loaded through the platform for the length of one call.
#pragma once

#include "platform/platform.h"

namespace vornix {

struct LoadedLibrary {
  const Platform* platform;
  LibraryHandle handle;  // null when the library could not be loaded
};

// Loads file_name through the platform; check handle before use.
LoadedLibrary LoadForCall(const Platform& platform, const char* file_name);

// Releases a loaded library, in the shape ReleaseGuard takes.
void ReleaseLoadedLibrary(void* library);

}  // namespace vornix
