/*
 * Reads an adapter list back out of the raw buffer a provider filled and turns it into plain
 * values that a test can compare with what `ip` reports. FetchAdapters gets the buffer and hands
 * it to WalkAdapterChain, which checks each record and address entry against Bounds before reading
 * it and copies the texts out. ExpectedAdapters builds the same type from the parsed links, and
 * Summaries reduces either side to the fields both fill in.
 */
#include "adapter_chain.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/hex_text.h"
#include "vornix/iphlpapi.h"

namespace vornix::test {
namespace {

struct Bounds {
  const char* begin;
  const char* end;

  template <typename Record>
  bool Holds(const Record* record) const {
    auto* at = reinterpret_cast<const char*>(record);
    // The whole record must fit, not just its first byte, and its offset from begin must be a
    // multiple of its alignment: with an alignment of 8, offset 640 passes and 644 does not.
    return at >= begin && at + sizeof(Record) <= end && (at - begin) % alignof(Record) == 0;
  }
};

bool Terminated(const char* field, size_t bytes) {
  return std::memchr(field, 0, bytes) != nullptr;
}

bool ReadAddresses(const IP_ADDR_STRING* entry, const Bounds& bounds, SeenAdapter* adapter) {
  for (int guard = 0; entry != nullptr && guard < 4096; ++guard, entry = entry->Next) {
    // The comma operator records the failure first and then yields false as the return value.
    if (!bounds.Holds(entry)) return ADD_FAILURE() << "address entry outside the buffer", false;
    if (!Terminated(entry->IpAddress.String, 16) || !Terminated(entry->IpMask.String, 16)) {
      return ADD_FAILURE() << "address text not terminated", false;
    }
    adapter->addresses.emplace_back(entry->IpAddress.String, entry->IpMask.String);
  }
  return true;
}

bool ReadAdapter(const IP_ADAPTER_INFO* record, const Bounds& bounds, SeenAdapter* adapter) {
  if (!Terminated(record->AdapterName, sizeof record->AdapterName) ||
      !Terminated(record->Description, sizeof record->Description)) {
    return ADD_FAILURE() << "adapter text not terminated", false;
  }
  // Neither of these two checks stops the read, so the length is capped again below before the
  // address bytes are formatted.
  EXPECT_LE(record->AddressLength, 8u);
  EXPECT_EQ(record->CurrentIpAddress, &record->IpAddressList);
  adapter->index = record->Index;
  adapter->combo_index = record->ComboIndex;
  adapter->type = record->Type;
  adapter->name = record->AdapterName;
  adapter->description = record->Description;
  adapter->mac = HexText(record->Address, std::min<uint32_t>(record->AddressLength, 8), ':');
  return ReadAddresses(&record->IpAddressList, bounds, adapter);
}

}  // namespace

std::string SeenAdapter::Summary() const {
  std::string text = std::to_string(index) + " " + name + " " + mac;
  for (const auto& [address, mask] : addresses) text += " " + address + "/" + mask;
  return text;
}

std::vector<SeenAdapter> WalkAdapterChain(const void* buffer, size_t bytes) {
  Bounds bounds{static_cast<const char*>(buffer), static_cast<const char*>(buffer) + bytes};
  std::vector<SeenAdapter> adapters;
  auto* record = static_cast<const IP_ADAPTER_INFO*>(buffer);
  for (int guard = 0; record != nullptr && guard < 4096; ++guard, record = record->Next) {
    if (!bounds.Holds(record)) {
      ADD_FAILURE() << "adapter record outside the buffer";
      break;
    }
    SeenAdapter adapter;
    if (!ReadAdapter(record, bounds, &adapter)) break;
    adapters.push_back(adapter);
  }
  return adapters;
}

std::vector<SeenAdapter> ExpectedAdapters(const std::vector<IpLinkJson>& links) {
  std::vector<SeenAdapter> adapters;
  for (const IpLinkJson& link : links) {
    if (!link.HasFlag("UP") || link.HasFlag("LOOPBACK")) continue;
    SeenAdapter adapter;
    adapter.index = link.index;
    adapter.name = link.name;
    adapter.mac = link.address;
    for (const IpAddressJson& inet : link.inet) {
      adapter.addresses.emplace_back(inet.local, MaskText(inet.prefixlen));
    }
    // A link without IPv4 addresses is expected to show one all-zero entry, not an empty list.
    if (adapter.addresses.empty()) adapter.addresses.emplace_back("0.0.0.0", "0.0.0.0");
    adapters.push_back(adapter);
  }
  std::sort(adapters.begin(), adapters.end(),
            [](const SeenAdapter& a, const SeenAdapter& b) { return a.index < b.index; });
  return adapters;
}

std::vector<std::string> Summaries(const std::vector<SeenAdapter>& adapters) {
  std::vector<std::string> out;
  for (const SeenAdapter& adapter : adapters) out.push_back(adapter.Summary());
  return out;
}

std::string MaskText(int prefix_length) {
  uint32_t bits = prefix_length <= 0 ? 0 : ~uint32_t{0} << (32 - std::min(prefix_length, 32));
  char text[16];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", bits >> 24, (bits >> 16) & 0xFF,
                (bits >> 8) & 0xFF, bits & 0xFF);
  return text;
}

GetAdaptersInfoFn LoadedProvider() {
  // The static is initialised once, so a failed load is remembered as null too. The library is not
  // closed again, which keeps the pointer valid.
  static GetAdaptersInfoFn get = [] {
    void* library = dlopen("libiphlpapi.so", RTLD_NOW | RTLD_LOCAL);
    return library != nullptr
               ? reinterpret_cast<GetAdaptersInfoFn>(dlsym(library, "GetAdaptersInfo"))
               : nullptr;
  }();
  return get;
}

Fetched FetchAdapters(GetAdaptersInfoFn get) {
  Fetched out;
  out.query = get(nullptr, &out.size);
  if (out.query != VORNIX_ERROR_BUFFER_OVERFLOW) return out;
  void* buffer = std::malloc(out.size);
  // The call gets a copy of the size, so the walk below stays bounded by the bytes allocated,
  // whatever the call writes there.
  uint32_t size = out.size;
  out.fetch = get(static_cast<IP_ADAPTER_INFO*>(buffer), &size);
  if (out.fetch == VORNIX_NO_ERROR) out.adapters = WalkAdapterChain(buffer, out.size);
  std::free(buffer);
  return out;
}

}  // namespace vornix::test
