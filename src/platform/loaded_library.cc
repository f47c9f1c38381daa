/*
 * Pairs each platform load with its release by keeping the handle together with the platform it
 * came from.
 */
#include "platform/loaded_library.h"

namespace vornix {

LoadedLibrary LoadForCall(const Platform& platform, const char* file_name) {
  return {&platform, platform.load_library(platform.context, file_name)};
}

void ReleaseLoadedLibrary(void* library) {
  auto* loaded = static_cast<LoadedLibrary*>(library);
  loaded->platform->release_library(loaded->platform->context, loaded->handle);
}

}  // namespace vornix
