/*
 * Pairs one platform load with one release, keeping the platform beside the handle so that a scope
 * guard can release through a single untyped pointer.
 */
#include "core/loaded_library.h"

namespace vornix {

LoadedLibrary LoadForCall(const Platform& platform, const char* file_name) {
  return {&platform, platform.load_library(platform.context, file_name)};
}

void ReleaseLibrary(LoadedLibrary& library) {
  if (library.handle == nullptr) return;
  library.platform->release_library(library.platform->context, library.handle);
  library.handle = nullptr;
}

void ReleaseLoadedLibrary(void* library) {
  ReleaseLibrary(*static_cast<LoadedLibrary*>(library));
}

}  // namespace vornix
