#include "provider_library.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <cstdlib>

#include <vector>

#include "common/library_name.h"

namespace vornix_info {
namespace {

// The folders the loader searches for a name that the module loads, in
// order: LD_LIBRARY_PATH, the module's RUNPATH, the system's folders.
std::vector<std::string> ModuleSearchPath(void* module) {
  Dl_serinfo size{};
  if (dlinfo(module, RTLD_DI_SERINFOSIZE, &size) != 0) return {};
  std::vector<unsigned char> buffer(size.dls_size);
  auto* info = reinterpret_cast<Dl_serinfo*>(buffer.data());
  *info = size;
  if (dlinfo(module, RTLD_DI_SERINFO, info) != 0) return {};
  std::vector<std::string> folders;
  for (unsigned i = 0; i < info->dls_cnt; ++i) folders.emplace_back(info->dls_serpath[i].dls_name);
  return folders;
}

// Why the module has no copy of name loaded: the loader's own words for
// the first file of that name on the module's search path that does not
// load, else that there is none.
std::string WhyNotLoaded(void* module, const char* name) {
  for (const std::string& folder : ModuleSearchPath(module)) {
    std::string path = folder + "/" + name;
    if (access(path.c_str(), F_OK) != 0) continue;
    void* trial = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (trial == nullptr) {
      const char* reason = dlerror();
      return std::string("the module has not loaded '") + name +
             "': " + (reason != nullptr ? reason : "the loader gives no reason");
    }
    dlclose(trial);
    return std::string("the module has not loaded '") + name + "' (it loads '" + path +
           "' when asked)";
  }
  return std::string("the module has not loaded '") + name + "' (it finds none)";
}

}  // namespace

// RTLD_NOLOAD finds only what is already loaded: the copy the module found
// through its own RUNPATH, never one the tool's search would pick.
bool OpenProviderLibrary(const HostModule& module, const char* file_name, ProviderLibrary* library,
                         std::string* error) {
  char name[256];
  if (!vornix::linux_platform::SharedObjectName(file_name, name, sizeof name)) {
    *error = std::string("'") + file_name + "' names no provider library";
    return false;
  }
  library->handle = dlopen(name, RTLD_NOW | RTLD_NOLOAD);
  if (library->handle == nullptr) {
    *error = WhyNotLoaded(module.handle, name);
    return false;
  }
  link_map* map = nullptr;
  library->path =
      dlinfo(library->handle, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr ? map->l_name : name;
  // The loader keeps the path as its search spelled it ("bin/../lib/...");
  // the file itself is clearer.
  if (char* resolved = realpath(library->path.c_str(), nullptr)) {
    library->path = resolved;
    free(resolved);
  }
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
