#include "provider_library.h"

#include <dlfcn.h>
#include <link.h>

#include "common/library_name.h"

namespace vornix_info {

// RTLD_NOLOAD finds only what is already loaded: the copy the module found
// through its own RUNPATH, never one the tool's search would pick.
bool OpenProviderLibrary(const HostModule&, const char* file_name, ProviderLibrary* library,
                         std::string* error) {
  char name[256];
  if (!vornix::linux_platform::SharedObjectName(file_name, name, sizeof name)) {
    *error = std::string("'") + file_name + "' names no provider library";
    return false;
  }
  library->handle = dlopen(name, RTLD_NOW | RTLD_NOLOAD);
  if (library->handle == nullptr) {
    *error = std::string("the module has not loaded '") + name + "' (it finds none)";
    return false;
  }
  link_map* map = nullptr;
  library->path =
      dlinfo(library->handle, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr ? map->l_name : name;
  return true;
}

void (*ResolveProviderEntry(const ProviderLibrary& library, const char* name))() {
  return reinterpret_cast<void (*)()>(dlsym(library.handle, name));
}

void CloseProviderLibrary(ProviderLibrary* library) {
  if (library->handle != nullptr) dlclose(library->handle);
  *library = ProviderLibrary{};
}

}  // namespace vornix_info
