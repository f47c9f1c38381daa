#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands.h"
#include "output.h"
#include "provider_library.h"

namespace vornix_info {
namespace {

std::string FieldText(const char* field, size_t bytes) {
  return std::string(field, strnlen(field, bytes));
}

std::vector<std::pair<std::string, std::string>> Addresses(const IP_ADAPTER_INFO& adapter) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const IP_ADDR_STRING* entry = &adapter.IpAddressList; entry != nullptr;
       entry = entry->Next) {
    out.emplace_back(FieldText(entry->IpAddress.String, 16), FieldText(entry->IpMask.String, 16));
  }
  return out;
}

std::string Mac(const IP_ADAPTER_INFO& adapter) {
  return FormatMac(adapter.Address, adapter.AddressLength < 8 ? adapter.AddressLength : 8);
}

void PrintTable(const IP_ADAPTER_INFO* list) {
  std::printf("%5s %4s  %-23s  %-31s  %-15s  %s\n", "index", "type", "mac", "address/mask", "name",
              "description");
  for (const IP_ADAPTER_INFO* adapter = list; adapter != nullptr; adapter = adapter->Next) {
    auto addresses = Addresses(*adapter);
    for (size_t i = 0; i < addresses.size(); ++i) {
      std::string address = addresses[i].first + "/" + addresses[i].second;
      if (i > 0) {
        std::printf("%5s %4s  %-23s  %s\n", "", "", "", address.c_str());
        continue;
      }
      std::printf("%5u %4u  %-23s  %-31s  %-15s  %s\n", adapter->Index, adapter->Type,
                  Mac(*adapter).c_str(), address.c_str(),
                  FieldText(adapter->AdapterName, sizeof adapter->AdapterName).c_str(),
                  FieldText(adapter->Description, sizeof adapter->Description).c_str());
    }
  }
}

void PrintJson(const IP_ADAPTER_INFO* list) {
  std::printf("[");
  for (const IP_ADAPTER_INFO* adapter = list; adapter != nullptr; adapter = adapter->Next) {
    std::printf("%s{\"index\": %u, \"type\": %u, \"mac\": %s, \"addresses\": [",
                adapter == list ? "" : ", ", adapter->Index, adapter->Type,
                JsonString(Mac(*adapter)).c_str());
    bool first = true;
    for (const auto& [address, mask] : Addresses(*adapter)) {
      std::printf("%s{\"ip\": %s, \"mask\": %s}", first ? "" : ", ", JsonString(address).c_str(),
                  JsonString(mask).c_str());
      first = false;
    }
    std::printf("], \"name\": %s, \"description\": %s}",
                JsonString(FieldText(adapter->AdapterName, sizeof adapter->AdapterName)).c_str(),
                JsonString(FieldText(adapter->Description, sizeof adapter->Description)).c_str());
  }
  std::printf("]\n");
}

// The two-call protocol; the list may grow between the calls, so a few tries.
uint32_t FetchList(GetAdaptersInfoFn get, std::vector<IP_ADAPTER_INFO>* storage) {
  uint32_t result = VORNIX_ERROR_BUFFER_OVERFLOW;
  uint32_t size = 0;
  for (int attempt = 0; attempt < 4 && result == VORNIX_ERROR_BUFFER_OVERFLOW; ++attempt) {
    // Whole records, so the buffer is aligned as the records need.
    storage->assign(size / sizeof(IP_ADAPTER_INFO) + 1, IP_ADAPTER_INFO{});
    result = get(size == 0 ? nullptr : storage->data(), &size);
  }
  return result;
}

}  // namespace

// vornix-info adapters: the provider's adapter list, as the provider gives it.
int RunAdaptersCommand(const Invocation& invocation) {
  if (!invocation.args.empty()) {
    std::fprintf(stderr, "usage: vornix-info adapters [--json]\n");
    return kExitUsage;
  }
  ProviderLibrary library;
  std::string error;
  if (!OpenProviderLibrary(&library, &error)) {
    std::fprintf(stderr, "vornix-info: %s\n", error.c_str());
    if (invocation.json) std::printf("null\n");
    return kExitNoAnswer;
  }
  std::vector<IP_ADAPTER_INFO> storage;
  uint32_t result = FetchList(library.get_adapters_info, &storage);
  const IP_ADAPTER_INFO* list = result == VORNIX_NO_ERROR ? storage.data() : nullptr;
  if (result != VORNIX_NO_ERROR && result != VORNIX_ERROR_NO_DATA) {
    std::fprintf(stderr, "vornix-info: GetAdaptersInfo answered %u\n", result);
  }
  if (invocation.json) {
    PrintJson(list);
  } else {
    PrintTable(list);
  }
  CloseProviderLibrary(&library);
  return list != nullptr || result == VORNIX_ERROR_NO_DATA ? kExitOk : kExitNoAnswer;
}

}  // namespace vornix_info
