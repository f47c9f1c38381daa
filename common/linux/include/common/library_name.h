// The one rule for the shared object a library name stands for, used by
// the Linux layer to load providers and by vornix-info to find the copy the
// module loaded (the tool builds this file itself, as it links no library
// code).
#pragma once

#include <cstddef>

namespace vornix::linux_platform {

// Maps a Windows library file name to the shared object that stands in for
// it: lower-cased, ".dll" dropped, "lib" prefixed, ".so" appended
// ("iphlpapi.dll" is "libiphlpapi.so"). False when the name holds a path
// separator (only bare names are looked up) or does not fit.
bool SharedObjectName(const char* file_name, char* out, size_t out_size);

}  // namespace vornix::linux_platform
