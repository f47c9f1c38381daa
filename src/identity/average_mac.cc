/*
 * Reduces the adapter list to one six-byte address: a walk adds the plain Ethernet adapters' bytes
 * into per-position sums and remembers a fallback, then the sums are divided by the count. The
 * list is released before the caller's memory is written, and a guard covers the other exits.
 */
#include "identity/average_mac.h"

#include <cstdint>
#include <cstring>

#include "core/caller_memory.h"
#include "net/adapter_walk.h"
#include "release_guard.h"

namespace vornix {
namespace {

constexpr size_t kOutBytes = 6;

struct Average {
  uint16_t sums[8] = {};  // wrap at 65536
  unsigned count = 0;
  unsigned char fallback[kOutBytes] = {};
};

void Add(Average& average, const IP_ADAPTER_INFO& adapter) {
  bool ppp_adaptor = DescriptionContains(adapter, kPppAdaptor);
  if (ppp_adaptor) {
    // Tested ahead of the type, so such an adapter supplies the fallback whatever its type and
    // never enters the average.
    std::memcpy(average.fallback, adapter.Address, kOutBytes);  // the last one wins
    return;
  }
  if (adapter.Type != VORNIX_IF_TYPE_ETHERNET || DescriptionContains(adapter, kPppoeAdapter)) {
    return;
  }
  // A shorter address adds nothing to the remaining positions yet still counts in the divisor.
  for (uint32_t j = 0; j < HardwareAddressLength(adapter); ++j) {
    average.sums[j] = static_cast<uint16_t>(average.sums[j] + adapter.Address[j]);
  }
  ++average.count;
}

}  // namespace

int GetAverageMAC(const Platform& platform, unsigned char* out) {
  AdapterList list = FetchAdapterList(platform, FetchMode::kQuiet);
  ReleaseGuard guard(&ReleaseAdapterListState, &list);
  if (list.outcome == FetchOutcome::kUnavailable) return 0;
  Average average;
  ForEachAdapter(list, [&](const IP_ADAPTER_INFO& adapter) {
    Add(average, adapter);
    return true;
  });
  ReleaseAdapterList(list);
  if (average.count == 0) {
    CopyToCaller(out, average.fallback, kOutBytes);
    return 0;
  }
  unsigned char mac[kOutBytes];
  for (size_t k = 0; k < kOutBytes; ++k) {
    // Integer division truncates: 0x10 and 0x13 sum to 35 and give 17.
    mac[k] = static_cast<unsigned char>(average.sums[k] / average.count);
  }
  CopyToCaller(out, mac, kOutBytes);
  return 1;
}

}  // namespace vornix
