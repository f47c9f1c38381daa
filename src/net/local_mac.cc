#include "net/local_mac.h"

#include "core/caller_memory.h"
#include "net/adapter_walk.h"
#include "release_guard.h"

namespace vornix {
namespace {

// An entry matches on equal addresses; for the address 0 also on any entry
// of a plain Ethernet adapter. Equality is tested first, so with 0 an entry
// reading "0.0.0.0" matches whatever the adapter's type. An adapter without
// a hardware address (a tun link) never matches: there would be nothing to
// answer with, and success with an untouched mac is no answer.
bool Matches(DottedQuadValue entry, uint32_t address, bool plain_ethernet) {
  return entry == address || (address == 0 && plain_ethernet);
}

}  // namespace

int GetIPMAC(const Platform& platform, uint32_t address, unsigned char* mac) {
  AdapterList list = FetchAdapterList(platform, FetchMode::kReporting);
  ReleaseGuard guard(&ReleaseAdapterListState, &list);
  int result = 0;
  ForEachAdapter(list, [&](const IP_ADAPTER_INFO& adapter) {
    if (HardwareAddressLength(adapter) == 0) return true;
    bool plain_ethernet =
        adapter.Type == VORNIX_IF_TYPE_ETHERNET && !DescriptionContains(adapter, kPppAdaptor);
    ForEachAddress(adapter, [&](const IP_ADDR_STRING& entry) {
      if (!Matches(ParseAddressText(entry.IpAddress), address, plain_ethernet)) return true;
      CopyToCaller(mac, adapter.Address, HardwareAddressLength(adapter));
      result = 1;
      return false;
    });
    return result == 0;
  });
  return result;
}

}  // namespace vornix
