#include <dlfcn.h>

#include "module_file.h"

namespace vornix_info {

// By SONAME through the loader's search: LD_LIBRARY_PATH, then the tool's
// RUNPATH (its own folder in the build tree, the library directory once
// installed), then the system; never the current directory.
std::string DefaultModule() {
  return "libVornixDllFun.so.0";
}

void* LoadModuleFile(const std::string& path, std::string* error) {
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) *error = "cannot load '" + path + "': " + dlerror();
  return module;
}

void (*ResolveExport(void* module, const char* name))() {
  return reinterpret_cast<void (*)()>(dlsym(module, name));
}

void ReleaseModuleFile(void* module) {
  dlclose(module);
}

}  // namespace vornix_info
