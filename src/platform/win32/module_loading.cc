// Outside libraries on Windows, loaded from safe places only:
// "iphlpapi.dll" from the system directory only; "diskserial.dll" by its full
// path from the directory that holds this module. Neither is ever looked up
// in the current directory or on PATH. Any other name: null.
#include <windows.h>

#include <cstring>

// <windows.h> maps LoadLibrary to LoadLibraryA; ours is the seam function.
#undef LoadLibrary

#include "disk_serial_call.h"
#include "module_path.h"
#include "platform/os.h"

namespace vornix::os {

using win32::BesideModulePath;
using win32::DiskSerialCallThunk;
using win32::IsDiskSerialEntry;
using win32::kPathChars;
using win32::SystemLibraryPath;
namespace {

enum class Place {
  kSystemDirectory,  // a library of the system: System32 only
  kBesideModule,     // a companion library: the folder of this module
};

struct KnownLibrary {
  const char* file_name;
  Place place;
};

// The only libraries this module ever loads, and where each comes from.
constexpr KnownLibrary kKnownLibraries[] = {
    {"iphlpapi.dll", Place::kSystemDirectory},
    {"diskserial.dll", Place::kBesideModule},
};

// Systems without the LOAD_LIBRARY_SEARCH_* flags (Windows 7 before
// KB2533623) refuse them with ERROR_INVALID_PARAMETER; there a full path with
// the altered search order gives the same library.
HMODULE LoadFullPath(const wchar_t* path, DWORD search_flags) {
  HMODULE library = LoadLibraryExW(path, nullptr, search_flags);
  if (library != nullptr || GetLastError() != ERROR_INVALID_PARAMETER) return library;
  return LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

HMODULE LoadFromSystem(const char* file_name) {
  HMODULE library = LoadLibraryExA(file_name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (library != nullptr || GetLastError() != ERROR_INVALID_PARAMETER) return library;
  wchar_t path[kPathChars];
  if (!SystemLibraryPath(file_name, path, kPathChars)) return nullptr;
  return LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

HMODULE LoadBesideModule(const char* file_name) {
  wchar_t path[kPathChars];
  if (!BesideModulePath(file_name, path, kPathChars)) return nullptr;
  return LoadFullPath(path, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
}

}  // namespace

LibraryHandle LoadLibrary(void*, const char* file_name) {
  for (const KnownLibrary& known : kKnownLibraries) {
    if (std::strcmp(known.file_name, file_name) != 0) continue;
    return known.place == Place::kSystemDirectory ? LoadFromSystem(file_name)
                                                  : LoadBesideModule(file_name);
  }
  return nullptr;
}

EntryPoint Resolve(void*, LibraryHandle library, const char* name) {
  auto entry = reinterpret_cast<EntryPoint>(GetProcAddress(static_cast<HMODULE>(library), name));
  if (entry == nullptr) return nullptr;
  return IsDiskSerialEntry(library, name) ? DiskSerialCallThunk() : entry;
}

void ReleaseLibrary(void*, LibraryHandle library) {
  FreeLibrary(static_cast<HMODULE>(library));
}

}  // namespace vornix::os
