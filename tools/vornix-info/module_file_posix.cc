/*
 * Wraps dlopen, dlsym and dlclose as the loading functions of module_file.h, and builds the path
 * of the module in the tool's directory.
 */
#include <dlfcn.h>

#include "module_file.h"
#include "tool_directory.h"

namespace vornix_info {

std::string ModuleBesideTool() {
  constexpr char kModuleFile[] = "libVornixDllFun.so";
  std::string directory = ToolDirectory();
  return directory.empty() ? kModuleFile : directory + kModuleFile;
}

void* LoadModuleFile(const std::string& path, std::string* error) {
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) *error = "cannot load " + path + ": " + dlerror();
  return module;
}

void (*ResolveExport(void* module, const char* name))() {
  // Callers must cast the generic pointer back to the export's real type before calling it.
  return reinterpret_cast<void (*)()>(dlsym(module, name));
}

void ReleaseModuleFile(void* module) {
  dlclose(module);
}

}  // namespace vornix_info
