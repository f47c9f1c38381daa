#include <cstdio>
#include <cstring>
#include <vector>

#include "commands.h"
#include "output.h"
#include "provider_adapters.h"

namespace vornix_info {
namespace {

constexpr size_t kTextBytes = 132;

std::string FieldText(const char* field) {
  return std::string(field, strnlen(field, kTextBytes));
}

// The array is zero-filled before the call, so unused ip/mask slots read 0.
std::vector<std::pair<uint32_t, uint32_t>> Addresses(const NameAndMACRecord& record) {
  std::vector<std::pair<uint32_t, uint32_t>> out;
  for (int k = 0; k < 4; ++k) {
    if (k == 0 || record.ip[k] != 0 || record.mask[k] != 0) {
      out.emplace_back(record.ip[k], record.mask[k]);
    }
  }
  return out;
}

void PrintText(const std::vector<NameAndMACRecord>& records) {
  std::printf("Ethernet adapters: %zu\n", records.size());
  for (const NameAndMACRecord& record : records) {
    std::printf("  %-16s %s  %s\n", FieldText(record.name).c_str(),
                FormatMac(record.mac, 6).c_str(), FieldText(record.description).c_str());
    for (auto [ip, mask] : Addresses(record)) {
      std::printf("    %s/%s\n", FormatIpv4(ip).c_str(), FormatIpv4(mask).c_str());
    }
  }
}

void PrintJson(const std::vector<NameAndMACRecord>& records) {
  std::printf("[");
  for (size_t i = 0; i < records.size(); ++i) {
    const NameAndMACRecord& record = records[i];
    std::printf("%s{\"name\": %s, \"mac\": %s, \"description\": %s, \"addresses\": [",
                i ? ", " : "", JsonString(FieldText(record.name)).c_str(),
                JsonString(FormatMac(record.mac, 6)).c_str(),
                JsonString(FieldText(record.description)).c_str());
    bool first = true;
    for (auto [ip, mask] : Addresses(record)) {
      std::printf("%s{\"ip\": %s, \"mask\": %s}", first ? "" : ", ",
                  JsonString(FormatIpv4(ip)).c_str(), JsonString(FormatIpv4(mask)).c_str());
      first = false;
    }
    std::printf("]}");
  }
  std::printf("]\n");
}

bool ProviderAnswers(const HostModule& module, std::string* error) {
  ProviderAdapters adapters;
  return FetchProviderAdapters(module, &adapters, error);
}

}  // namespace

// vornix-info list: the Ethernet adapters, through the two-call protocol.
int RunListCommand(const Invocation& invocation) {
  if (!invocation.args.empty()) return UsageError("list takes no arguments");
  int32_t count = 0;
  invocation.module->get_name_and_mac(nullptr, &count);
  // The filling call writes one record per adapter it finds, whatever the
  // array holds; room for adapters added between the two calls keeps a
  // growing list inside the array.
  constexpr size_t kSpare = 16;
  std::vector<NameAndMACRecord> records(count > 0 ? static_cast<size_t>(count) + kSpare : 0);
  if (!records.empty()) {
    std::memset(records.data(), 0, records.size() * sizeof(NameAndMACRecord));
    int32_t filled = 0;
    invocation.module->get_name_and_mac(records.data(), &filled);
    records.resize(filled >= 0 && static_cast<size_t>(filled) < records.size()
                       ? static_cast<size_t>(filled)
                       : records.size());
  }
  // The export counts 0 both when there is no Ethernet adapter and when the
  // list could not be had: the provider that the module uses tells which.
  std::string error;
  if (records.empty() && !ProviderAnswers(*invocation.module, &error)) {
    std::fprintf(stderr, "vornix-info: list: %s\n", error.c_str());
    std::printf(invocation.json ? "null\n" : "Ethernet adapters: no answer\n");
    return kExitNoAnswer;
  }
  if (invocation.json) {
    PrintJson(records);
  } else {
    PrintText(records);
  }
  return kExitOk;
}

}  // namespace vornix_info
