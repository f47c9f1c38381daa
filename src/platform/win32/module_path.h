// Full paths of the libraries this module loads.
#pragma once

#include <cstddef>

#include "common/module_folder.h"

namespace vornix::win32 {

// "<folder of this module>\file_name" into path; false when it does not fit.
bool BesideModulePath(const char* file_name, wchar_t* path, size_t room);

// "<system directory>\file_name" into path; false when it does not fit.
bool SystemLibraryPath(const char* file_name, wchar_t* path, size_t room);

}  // namespace vornix::win32
