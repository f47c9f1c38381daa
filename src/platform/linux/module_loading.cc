// Outside libraries on Linux: dlopen of the mapped name, found by the
// dynamic loader's own search only: LD_LIBRARY_PATH, then this module's
// RUNPATH ($ORIGIN), then the system.
#include <dlfcn.h>

#include "common/library_name.h"
#include "elf_extent.h"
#include "platform/os.h"

namespace vornix::os {

using linux_platform::LoaderWouldMapAShortFile;
using linux_platform::SharedObjectName;

LibraryHandle LoadLibrary(void*, const char* file_name) {
  char name[300];
  if (!SharedObjectName(file_name, name, sizeof name)) return nullptr;
  // A bare name (no "/") is never looked up in the current directory. The
  // search uses this module's RUNPATH because the call is made from here.
  constexpr int kMode = RTLD_NOW | RTLD_LOCAL;
  // A provider already loaded (they stay resident) maps nothing new.
  if (void* resident = dlopen(name, kMode | RTLD_NOLOAD)) return resident;
  // A file cut short would crash the loader; it counts as missing. The
  // check reads the headers of the file the search finds, then dlopen
  // searches again by name: a file swapped in between is not checked, but
  // only someone who can write there can swap it, and that person can
  // already give the process any code.
  if (LoaderWouldMapAShortFile(name)) return nullptr;
  return dlopen(name, kMode);
}

EntryPoint Resolve(void*, LibraryHandle library, const char* name) {
  return reinterpret_cast<EntryPoint>(dlsym(library, name));
}

void ReleaseLibrary(void*, LibraryHandle library) {
  dlclose(library);
}

}  // namespace vornix::os
