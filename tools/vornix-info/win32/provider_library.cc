#include "provider_library.h"

#include <windows.h>

#include <cstring>

namespace vornix_info {
namespace {

// The folder that holds the loaded module, with a trailing separator.
std::string ModuleFolder(const HostModule& module) {
  char path[MAX_PATH];
  DWORD length = GetModuleFileNameA(static_cast<HMODULE>(module.handle), path, sizeof path);
  if (length == 0 || length >= sizeof path) return {};
  std::string text(path, length);
  return text.substr(0, text.find_last_of("\\/") + 1);
}

}  // namespace

// Where the module looks: the system's iphlpapi.dll from the system folder
// only; every other provider from the module's own folder only.
bool OpenProviderLibrary(const HostModule& module, const char* file_name, ProviderLibrary* library,
                         std::string* error) {
  HMODULE handle = nullptr;
  if (_stricmp(file_name, "iphlpapi.dll") == 0) {
    handle = LoadLibraryExA(file_name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    library->path = file_name;
  } else {
    library->path = ModuleFolder(module) + file_name;
    handle = LoadLibraryExA(library->path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  }
  if (handle == nullptr) {
    *error = "cannot load " + library->path + ": error " + std::to_string(GetLastError());
    return false;
  }
  library->handle = handle;
  return true;
}

// FARPROC goes through the generic function pointer type.
void (*ResolveProviderEntry(const ProviderLibrary& library, const char* name))() {
  return reinterpret_cast<void (*)()>(GetProcAddress(static_cast<HMODULE>(library.handle), name));
}

void CloseProviderLibrary(ProviderLibrary* library) {
  if (library->handle != nullptr) FreeLibrary(static_cast<HMODULE>(library->handle));
  *library = ProviderLibrary{};
}

}  // namespace vornix_info
