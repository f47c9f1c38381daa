#include "provider_library.h"

#include <windows.h>

#include <cstring>

#include "common/module_folder.h"

namespace vornix_info {
namespace {

// A wide path as UTF-8, for showing it.
std::string Utf8(const wchar_t* text) {
  int bytes = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (bytes <= 1) return {};
  std::string utf8(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), bytes, nullptr, nullptr);
  utf8.pop_back();  // the NUL
  return utf8;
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
    // The module's own rule, wide: a folder outside the ANSI code page
    // works as well.
    wchar_t path[vornix::win32::kPathChars];
    if (!vornix::win32::PathBesideModule(module.handle, file_name, path,
                                         sizeof path / sizeof *path)) {
      *error = std::string("no path beside the module for '") + file_name + "'";
      return false;
    }
    library->path = Utf8(path);
    handle = LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  }
  if (handle == nullptr) {
    DWORD failure = GetLastError();
    *error = "cannot load '" + library->path + "': error " + std::to_string(failure);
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
