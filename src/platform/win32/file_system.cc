// Drive C: through the Win32 file API: FindFirstFileA / FindNextFileA /
// FindClose over the pattern; CreateFileA with no access rights, shared for
// read and write, existing files only; GetFileInformationByHandle;
// CloseHandle.
#include <windows.h>

#include <cstring>

#include "platform/os.h"

namespace vornix::os {
namespace {

static_assert(sizeof(SearchEntry::name) == sizeof(WIN32_FIND_DATAA::cFileName));

void CopyEntry(const WIN32_FIND_DATAA& found, SearchEntry* entry) {
  entry->attributes = found.dwFileAttributes;
  std::memcpy(entry->name, found.cFileName, sizeof entry->name);
  entry->name[sizeof entry->name - 1] = '\0';
}

}  // namespace

SearchHandle FindFirst(void*, const char* pattern, SearchEntry* entry) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(pattern, &found);
  if (search == INVALID_HANDLE_VALUE) return nullptr;
  CopyEntry(found, entry);
  return search;
}

bool FindNext(void*, SearchHandle search, SearchEntry* entry) {
  WIN32_FIND_DATAA found;
  if (!FindNextFileA(search, &found)) return false;
  CopyEntry(found, entry);
  return true;
}

void CloseSearch(void*, SearchHandle search) {
  FindClose(search);
}

FileHandle OpenForQuery(void*, const char* path) {
  HANDLE file =
      CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  return file == INVALID_HANDLE_VALUE ? nullptr : file;
}

bool VolumeSerial(void*, FileHandle file, uint32_t* serial) {
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(file, &information)) return false;
  *serial = information.dwVolumeSerialNumber;
  return true;
}

void CloseFile(void*, FileHandle file) {
  CloseHandle(file);
}

}  // namespace vornix::os
