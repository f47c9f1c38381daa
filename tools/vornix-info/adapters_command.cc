/*
 * Prints the adapter list fetched through the module's IP Helper provider, as a table or as a JSON
 * array. RunAdaptersCommand fetches the list into a local that stays alive while PrintTable or
 * PrintJson walks the linked records. Both printers take their text through FieldText, Addresses
 * and Mac, which bound the reads of the fixed-size fields. A failed fetch is explained on stderr,
 * and JSON mode still writes null to stdout so that its output parses.
 */
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands.h"
#include "output.h"
#include "provider_adapters.h"

namespace vornix_info {
namespace {

// strnlen stops at the terminator or at the field's end, so a completely filled field without a
// terminator is not overrun.
std::string FieldText(const char* field, size_t bytes) {
  return std::string(field, strnlen(field, bytes));
}

// The first entry is embedded in the adapter record, so the result holds at least one pair;
// PrintTable relies on that to give every adapter a row.
std::vector<std::pair<std::string, std::string>> Addresses(const IP_ADAPTER_INFO& adapter) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const IP_ADDR_STRING* entry = &adapter.IpAddressList; entry != nullptr;
       entry = entry->Next) {
    out.emplace_back(FieldText(entry->IpAddress.String, 16), FieldText(entry->IpMask.String, 16));
  }
  return out;
}

std::string Mac(const IP_ADAPTER_INFO& adapter) {
  // Caps the reported length at 8, the size of the Address array.
  return FormatMac(adapter.Address, adapter.AddressLength < 8 ? adapter.AddressLength : 8);
}

void PrintTable(const IP_ADAPTER_INFO* list) {
  // The address/mask column is 31 wide: two dotted quads of up to 15 characters and the slash.
  std::printf("%5s %4s  %-23s  %-31s  %-15s  %s\n", "index", "type", "mac", "address/mask", "name",
              "description");
  for (const IP_ADAPTER_INFO* adapter = list; adapter != nullptr; adapter = adapter->Next) {
    auto addresses = Addresses(*adapter);
    for (size_t i = 0; i < addresses.size(); ++i) {
      std::string address = addresses[i].first + "/" + addresses[i].second;
      // Further addresses of the same adapter get rows with the index, type and MAC left blank.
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
    // The comma is written before each element except the first, so no trailing comma appears and
    // an empty list prints as [].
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

}  // namespace

// vornix-info adapters: the adapter list of the IP Helper provider that the
// module uses, as the provider gives it (every type, every address).
int RunAdaptersCommand(const Invocation& invocation) {
  if (!invocation.args.empty()) return UsageError("adapters takes no arguments");
  ProviderAdapters adapters;
  std::string error;
  if (!FetchProviderAdapters(*invocation.module, &adapters, &error)) {
    std::fprintf(stderr, "vornix-info: %s\n", error.c_str());
    if (invocation.json) std::printf("null\n");
    return kExitNoAnswer;
  }
  const IP_ADAPTER_INFO* list = adapters.list;
  if (invocation.json) {
    PrintJson(list);
  } else {
    PrintTable(list);
  }
  return kExitOk;
}

}  // namespace vornix_info
