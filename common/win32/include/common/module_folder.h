// The one rule for a library kept beside a module: "<the module's
// folder>\<file name>", as a wide path, so that a folder of any name (one
// outside the ANSI code page too) and of any length up to kPathChars
// works. The module loads diskserial.dll by it, and vornix-info finds the
// same file by it (the tool builds this source itself, as it links no
// library code).
#pragma once

#include <cstddef>

namespace vornix::win32 {

// Room for a path; longer ones are refused rather than cut.
inline constexpr size_t kPathChars = 1024;

// "<folder of module>\file_name" into path (room wide characters); module
// is an HMODULE. False when the module's file name cannot be read or the
// path does not fit.
bool PathBesideModule(void* module, const char* file_name, wchar_t* path, size_t room);

// Appends the ASCII file_name after the folder held in path[0, length);
// false when it does not fit in room.
bool AppendFileName(wchar_t* path, size_t length, size_t room, const char* file_name);

}  // namespace vornix::win32
