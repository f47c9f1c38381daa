// Loading the module file, the one part of being a host that differs by
// platform.
#pragma once

#include <string>

namespace vornix_info {

// The module a host of this installation loads when no path is given.
std::string DefaultModule();

// The loaded module, or null with the reason in *error.
void* LoadModuleFile(const std::string& path, std::string* error);

// The export of that name, or null.
void (*ResolveExport(void* module, const char* name))();

void ReleaseModuleFile(void* module);

}  // namespace vornix_info
