/*
 * Reads the module's own path into the caller's buffer and overwrites what follows its last
 * separator with the file name, so no second buffer is needed.
 */
#include "common/module_folder.h"

#include <windows.h>

#include <cstring>

namespace vornix::win32 {

bool AppendFileName(wchar_t* path, size_t length, size_t room, const char* file_name) {
  size_t name_length = std::strlen(file_name);
  // The 1 is for the NUL, which the loop below copies too.
  if (length + name_length + 1 > room) return false;
  for (size_t i = 0; i <= name_length; ++i) {
    path[length + i] = static_cast<unsigned char>(file_name[i]);
  }
  return true;
}

bool PathBesideModule(void* module, const char* file_name, wchar_t* path, size_t room) {
  if (module == nullptr) return false;
  DWORD length = GetModuleFileNameW(static_cast<HMODULE>(module), path, static_cast<DWORD>(room));
  if (length == 0 || length >= room) return false;  // failed, or cut short
  // Stops just past the last separator, so the separator itself is kept.
  size_t folder = length;
  while (folder > 0 && path[folder - 1] != L'\\' && path[folder - 1] != L'/') --folder;
  if (folder == 0) return false;
  return AppendFileName(path, folder, room, file_name);
}

}  // namespace vornix::win32
