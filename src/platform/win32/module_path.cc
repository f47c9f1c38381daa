/*
 * Builds full library paths in the caller's buffer, from this module's folder or the system
 * directory.
 */
#include "module_path.h"

#include <windows.h>

namespace vornix::win32 {
namespace {

// The module that holds this code, found from an address inside it.
HMODULE ThisModule() {
  HMODULE self = nullptr;
  // The reference count stays unchanged, so no FreeLibrary is owed.
  GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(&ThisModule), &self);
  return self;
}

}  // namespace

bool BesideModulePath(const char* file_name, wchar_t* path, size_t room) {
  return PathBesideModule(ThisModule(), file_name, path, room);
}

bool SystemLibraryPath(const char* file_name, wchar_t* path, size_t room) {
  UINT length = GetSystemDirectoryW(path, static_cast<UINT>(room));
  // A buffer too small yields the size needed, which also fails here; a 19-character directory
  // needs room of at least 21.
  if (length == 0 || length + 1 >= room) return false;
  if (path[length - 1] != L'\\') path[length++] = L'\\';
  return AppendFileName(path, length, room, file_name);
}

}  // namespace vornix::win32
