#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include "provider_library.h"

namespace vornix_info {
namespace {

constexpr char kProviderFile[] = "libiphlpapi.so";

std::string ToolDirectory() {
  char self[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return {};
  std::string path(self, static_cast<size_t>(length));
  return path.substr(0, path.rfind('/') + 1);
}

}  // namespace

bool OpenProviderLibrary(ProviderLibrary* library, std::string* error) {
  std::string beside = ToolDirectory() + kProviderFile;
  library->handle = dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library->handle == nullptr) library->handle = dlopen(kProviderFile, RTLD_NOW | RTLD_LOCAL);
  if (library->handle == nullptr) {
    *error = std::string("cannot load ") + kProviderFile + ": " + dlerror();
    return false;
  }
  library->get_adapters_info =
      reinterpret_cast<GetAdaptersInfoFn>(dlsym(library->handle, "GetAdaptersInfo"));
  if (library->get_adapters_info == nullptr) *error = "the provider has no GetAdaptersInfo";
  return library->get_adapters_info != nullptr;
}

void CloseProviderLibrary(ProviderLibrary* library) {
  if (library->handle != nullptr) dlclose(library->handle);
  *library = ProviderLibrary{};
}

}  // namespace vornix_info
