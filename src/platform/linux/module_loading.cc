// Outside libraries on Linux: dlopen of the mapped name, found by the
// dynamic loader's own search only: LD_LIBRARY_PATH, then this module's
// RUNPATH ($ORIGIN), then the system.
#include <dlfcn.h>

#include "library_name.h"
#include "platform/os.h"

namespace vornix::os {

using linux_platform::SharedObjectName;

LibraryHandle LoadLibrary(void*, const char* file_name) {
  char name[300];
  if (!SharedObjectName(file_name, name, sizeof name)) return nullptr;
  // A bare name (no "/") is never looked up in the current directory. The
  // search uses this module's RUNPATH because the call is made from here.
  return dlopen(name, RTLD_NOW | RTLD_LOCAL);
}

EntryPoint Resolve(void*, LibraryHandle library, const char* name) {
  return reinterpret_cast<EntryPoint>(dlsym(library, name));
}

void ReleaseLibrary(void*, LibraryHandle library) {
  dlclose(library);
}

}  // namespace vornix::os
