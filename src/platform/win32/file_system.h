// Drive C: through the Win32 file API.
#pragma once

#include "platform/platform.h"

namespace vornix::win32 {

// FindFirstFileA / FindNextFileA / FindClose over the pattern.
SearchHandle FindFirst(void* context, const char* pattern, SearchEntry* entry);
bool FindNext(void* context, SearchHandle search, SearchEntry* entry);
void CloseSearch(void* context, SearchHandle search);

// CreateFileA with no access rights, shared for read and write, existing
// files only; GetFileInformationByHandle; CloseHandle.
FileHandle OpenForQuery(void* context, const char* path);
bool VolumeSerial(void* context, FileHandle file, uint32_t* serial);
void CloseFile(void* context, FileHandle file);

}  // namespace vornix::win32
