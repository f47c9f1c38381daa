/*
 * Gets the adapter list straight from the module's IP Helper provider and searches it by subnet.
 * The records live in the caller's ProviderAdapters, and the list and its Next pointers lead into
 * that storage, so it must outlive any adapter returned.
 */
#include "provider_adapters.h"

#include <cstring>

#include "output.h"
#include "provider_library.h"

namespace vornix_info {
namespace {

// The two-call protocol; the list may grow between the calls, so a few tries.
uint32_t FetchList(GetAdaptersInfoFn get, std::vector<IP_ADAPTER_INFO>* storage) {
  // Starting from the overflow code lets the loop run its first pass.
  uint32_t result = VORNIX_ERROR_BUFFER_OVERFLOW;
  uint32_t size = 0;
  for (int attempt = 0; attempt < 4 && result == VORNIX_ERROR_BUFFER_OVERFLOW; ++attempt) {
    // Whole records, so the buffer is aligned as the records need.
    storage->assign(size / sizeof(IP_ADAPTER_INFO) + 1, IP_ADAPTER_INFO{});
    // The first call passes null and size 0 to learn the size; a later pass allocates for the size
    // last reported. Four overflows in a row leave the overflow code as the result.
    result = get(size == 0 ? nullptr : storage->data(), &size);
  }
  return result;
}

std::optional<uint32_t> FieldAddress(const char* field) {
  return ParseIpv4(std::string(field, strnlen(field, 16)));
}

}  // namespace

bool FetchProviderAdapters(const HostModule& module, ProviderAdapters* adapters,
                           std::string* error) {
  int32_t count = 0;
  // The count is not used; the call is made so that the module has its provider loaded before it
  // is looked up.
  module.get_name_and_mac(nullptr, &count);
  ProviderLibrary library;
  if (!OpenProviderLibrary(module, "iphlpapi.dll", &library, error)) return false;
  auto get = reinterpret_cast<GetAdaptersInfoFn>(ResolveProviderEntry(library, "GetAdaptersInfo"));
  uint32_t result = get != nullptr ? FetchList(get, &adapters->storage) : 0;
  // Copied before closing, which resets the library record.
  adapters->provider = library.path;
  CloseProviderLibrary(&library);
  if (get == nullptr) {
    *error = adapters->provider + " has no GetAdaptersInfo";
    return false;
  }
  if (result == VORNIX_NO_ERROR) adapters->list = adapters->storage.data();
  // No data counts as success, with list left null.
  if (result != VORNIX_NO_ERROR && result != VORNIX_ERROR_NO_DATA) {
    *error = "GetAdaptersInfo answered " + std::to_string(result);
    return false;
  }
  return true;
}

const IP_ADAPTER_INFO* AdapterOnSubnet(const ProviderAdapters& adapters, uint32_t address) {
  for (const IP_ADAPTER_INFO* adapter = adapters.list; adapter != nullptr;
       adapter = adapter->Next) {
    for (const IP_ADDR_STRING* entry = &adapter->IpAddressList; entry != nullptr;
         entry = entry->Next) {
      auto ip = FieldAddress(entry->IpAddress.String);
      auto mask = FieldAddress(entry->IpMask.String);
      if (ip && mask && *ip != 0 && (*ip & *mask) == (address & *mask)) return adapter;
    }
  }
  return nullptr;
}

}  // namespace vornix_info
