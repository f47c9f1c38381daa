// The IP Helper provider itself, loaded apart from the module, for the
// subcommands that show what it answers.
#pragma once

#include <string>

#include "vornix/iphlpapi.h"

namespace vornix_info {

struct ProviderLibrary {
  void* handle = nullptr;
  GetAdaptersInfoFn get_adapters_info = nullptr;
};

// Loads the provider (libiphlpapi.so beside the tool, else through the
// loader's search; the system's iphlpapi.dll on Windows) and resolves
// GetAdaptersInfo. False with a reason.
bool OpenProviderLibrary(ProviderLibrary* library, std::string* error);
void CloseProviderLibrary(ProviderLibrary* library);

}  // namespace vornix_info
