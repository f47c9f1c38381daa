// The functions each platform layer defines (src/platform/linux or
// src/platform/win32, chosen by the build) to fill the one Platform record
// in host_platform.cc. Each keeps the contract of the Platform member of the
// same name; the context is unused, since the layers keep no state.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

namespace vornix::os {

LibraryHandle LoadLibrary(void* context, const char* file_name);
EntryPoint Resolve(void* context, LibraryHandle library, const char* name);
void ReleaseLibrary(void* context, LibraryHandle library);

void ShowMessage(void* context, const char* text, const char* caption, unsigned style);

SearchHandle FindFirst(void* context, const char* pattern, SearchEntry* entry);
bool FindNext(void* context, SearchHandle search, SearchEntry* entry);
void CloseSearch(void* context, SearchHandle search);

FileHandle OpenForQuery(void* context, const char* path);
bool VolumeSerial(void* context, FileHandle file, uint32_t* serial);
void CloseFile(void* context, FileHandle file);

void* Allocate(void* context, size_t size);
void ReleaseMemory(void* context, void* memory);

}  // namespace vornix::os
