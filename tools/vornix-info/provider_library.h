// A provider as the loaded module finds it, for the subcommands that show
// more than the exports tell (the adapter list, where a serial came from).
#pragma once

#include <string>

#include "host_module.h"

namespace vornix_info {

struct ProviderLibrary {
  void* handle = nullptr;
  std::string path;  // the file that was loaded
};

// The provider that the module loads under this Windows file name
// ("iphlpapi.dll", "diskserial.dll"), found where the module finds it. On
// Linux that is the copy the module has loaded (providers stay resident), so
// an export that uses the provider must have been called first. False with
// a reason when the module would find none.
bool OpenProviderLibrary(const HostModule& module, const char* file_name, ProviderLibrary* library,
                         std::string* error);

// The entry point of that name, or null.
void (*ResolveProviderEntry(const ProviderLibrary& library, const char* name))();

void CloseProviderLibrary(ProviderLibrary* library);

}  // namespace vornix_info
