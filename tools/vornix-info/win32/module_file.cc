#include <windows.h>

#include "module_file.h"

namespace vornix_info {

// By full path beside the tool's own executable, so that no copy in the
// current directory or on PATH is picked.
std::string DefaultModule() {
  constexpr char kModuleFile[] = "VornixDllFun.dll";
  char self[MAX_PATH];
  DWORD length = GetModuleFileNameA(nullptr, self, sizeof self);
  if (length == 0 || length >= sizeof self) return kModuleFile;
  std::string path(self, length);
  return path.substr(0, path.find_last_of("\\/") + 1) + kModuleFile;
}

void* LoadModuleFile(const std::string& path, std::string* error) {
  HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (module == nullptr)
    *error = "cannot load '" + path + "': error " + std::to_string(GetLastError());
  return module;
}

// FARPROC goes through the generic function pointer type.
void (*ResolveExport(void* module, const char* name))() {
  return reinterpret_cast<void (*)()>(GetProcAddress(static_cast<HMODULE>(module), name));
}

void ReleaseModuleFile(void* module) {
  FreeLibrary(static_cast<HMODULE>(module));
}

}  // namespace vornix_info
