// Drive C: on Linux: "c:\" stands for "/", and only the root's own entries
// can be named.
#pragma once

#include "platform/platform.h"

namespace vornix::linux_platform {

// Lists "/" for the pattern "c:\*"; any other pattern cannot be searched.
// An entry is a directory only if it is one without following symlinks.
SearchHandle FindFirst(void* context, const char* pattern, SearchEntry* entry);
bool FindNext(void* context, SearchHandle search, SearchEntry* entry);
void CloseSearch(void* context, SearchHandle search);

// Opens "c:\name" as "/name" with O_PATH: no rights needed, symlinks not
// followed.
FileHandle OpenForQuery(void* context, const char* path);
bool VolumeSerial(void* context, FileHandle file, uint32_t* serial);
void CloseFile(void* context, FileHandle file);

// The descriptor behind a handle of OpenForQuery.
int FileDescriptor(FileHandle file);

}  // namespace vornix::linux_platform
