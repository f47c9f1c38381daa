// The adapter list of the module's IP Helper provider, for what the exports
// do not tell (every adapter type, every address with its mask).
#pragma once

#include <string>
#include <vector>

#include "host_module.h"
#include "vornix/iphlpapi.h"

namespace vornix_info {

struct ProviderAdapters {
  std::vector<IP_ADAPTER_INFO> storage;
  const IP_ADAPTER_INFO* list = nullptr;  // null when there is no adapter
  std::string provider;                   // the file that answered
};

// Makes the module load its provider (one GetNameAndMAC count), then asks
// that provider's GetAdaptersInfo. False with a reason.
bool FetchProviderAdapters(const HostModule& module, ProviderAdapters* adapters,
                           std::string* error);

// The adapter with an IPv4 subnet (address and mask) that holds address
// (first octet most significant), or null.
const IP_ADAPTER_INFO* AdapterOnSubnet(const ProviderAdapters& adapters, uint32_t address);

}  // namespace vornix_info
