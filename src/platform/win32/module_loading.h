// Outside libraries on Windows, loaded from safe places only.
#pragma once

#include "platform/platform.h"

namespace vornix::win32 {

// "iphlpapi.dll" comes from the system directory only; "diskserial.dll" by
// its full path from the directory that holds this module. Neither is ever
// looked up in the current directory or on PATH. Any other name: null.
LibraryHandle LoadLibrary(void* context, const char* file_name);
EntryPoint Resolve(void* context, LibraryHandle library, const char* name);
void ReleaseLibrary(void* context, LibraryHandle library);

}  // namespace vornix::win32
