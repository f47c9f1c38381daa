// An outside library loaded through the platform for the length of one call.
#pragma once

#include "platform/platform.h"

namespace vornix {

struct LoadedLibrary {
  const Platform* platform = nullptr;
  LibraryHandle handle = nullptr;  // null when the library could not be loaded
};

// Loads file_name through the platform; check handle before use. This is
// the one way the core loads a library.
LoadedLibrary LoadForCall(const Platform& platform, const char* file_name);

// Releases the library if it was loaded and clears the handle, so a second
// call does nothing.
void ReleaseLibrary(LoadedLibrary& library);

// ReleaseLibrary in the shape ReleaseGuard takes.
void ReleaseLoadedLibrary(void* library);

}  // namespace vornix
