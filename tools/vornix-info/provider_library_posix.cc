/*
 * Loads the adapter provider with dlopen, first from the tool's own folder and then by bare name,
 * and looks up its one entry point.
 */
#include <dlfcn.h>

#include "provider_library.h"
#include "tool_directory.h"

namespace vornix_info {
namespace {

constexpr char kProviderFile[] = "libiphlpapi.so";

}  // namespace

bool OpenProviderLibrary(ProviderLibrary* library, std::string* error) {
  std::string beside = ToolDirectory() + kProviderFile;
  library->handle = dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL);
  // A name without a slash makes dlopen use the loader's search path.
  if (library->handle == nullptr) library->handle = dlopen(kProviderFile, RTLD_NOW | RTLD_LOCAL);
  if (library->handle == nullptr) {
    *error = std::string("cannot load ") + kProviderFile + ": " + dlerror();
    return false;
  }
  library->get_adapters_info =
      reinterpret_cast<GetAdaptersInfoFn>(dlsym(library->handle, "GetAdaptersInfo"));
  // The handle stays open here, so CloseProviderLibrary is still due after this failure.
  if (library->get_adapters_info == nullptr) *error = "the provider has no GetAdaptersInfo";
  return library->get_adapters_info != nullptr;
}

void CloseProviderLibrary(ProviderLibrary* library) {
  if (library->handle != nullptr) dlclose(library->handle);
  *library = ProviderLibrary{};
}

}  // namespace vornix_info
