#include "provider_library.h"

#include <dlfcn.h>
#include <link.h>

#include <cctype>

namespace vornix_info {
namespace {

// The module's own rule: lower-cased, ".dll" dropped, "lib" prefixed, ".so"
// appended ("iphlpapi.dll" is libiphlpapi.so).
std::string SharedObjectName(const std::string& file_name) {
  std::string name;
  for (char c : file_name) name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dll") == 0)
    name.resize(name.size() - 4);
  return "lib" + name + ".so";
}

}  // namespace

// RTLD_NOLOAD finds only what is already loaded: the copy the module found
// through its own RUNPATH, never one the tool's search would pick.
bool OpenProviderLibrary(const HostModule&, const char* file_name, ProviderLibrary* library,
                         std::string* error) {
  std::string name = SharedObjectName(file_name);
  library->handle = dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (library->handle == nullptr) {
    *error = "the module has not loaded " + name + " (it finds none)";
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
