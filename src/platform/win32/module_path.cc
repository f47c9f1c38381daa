#include "module_path.h"

#include <windows.h>

#include <cstring>

namespace vornix::win32 {
namespace {

// Appends the ASCII file name after the folder held in path[0, length).
bool AppendFileName(wchar_t* path, size_t length, size_t room, const char* file_name) {
  size_t name_length = std::strlen(file_name);
  if (length + name_length + 1 > room) return false;
  for (size_t i = 0; i <= name_length; ++i) {
    path[length + i] = static_cast<unsigned char>(file_name[i]);
  }
  return true;
}

// The module that holds this code, found from an address inside it.
HMODULE ThisModule() {
  HMODULE self = nullptr;
  GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(&ThisModule), &self);
  return self;
}

}  // namespace

bool BesideModulePath(const char* file_name, wchar_t* path, size_t room) {
  HMODULE self = ThisModule();
  if (self == nullptr) return false;
  DWORD length = GetModuleFileNameW(self, path, static_cast<DWORD>(room));
  if (length == 0 || length >= room) return false;  // failed, or cut short
  size_t folder = length;
  while (folder > 0 && path[folder - 1] != L'\\' && path[folder - 1] != L'/') --folder;
  if (folder == 0) return false;
  return AppendFileName(path, folder, room, file_name);
}

bool SystemLibraryPath(const char* file_name, wchar_t* path, size_t room) {
  UINT length = GetSystemDirectoryW(path, static_cast<UINT>(room));
  if (length == 0 || length + 1 >= room) return false;
  if (path[length - 1] != L'\\') path[length++] = L'\\';
  return AppendFileName(path, length, room, file_name);
}

}  // namespace vornix::win32
