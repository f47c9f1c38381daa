/*
 * Copies the fetched Ethernet adapters into the caller's array, or merely counts them when there
 * is no array. Both uses run the same walk and the same type test. The incoming count is not read
 * as a capacity, so the caller must supply enough records.
 */
#include "net/adapter_listing.h"

#include "core/caller_memory.h"
#include "net/adapter_walk.h"
#include "release_guard.h"

namespace vornix {
namespace {

constexpr int kMaxAddresses = 4;
// The bytes of Description and AdapterName that a record receives.
constexpr size_t kTextBytes = 132;

// Writes one record; fields and bytes beyond what the adapter has keep the
// caller's content.
void FillRecord(const IP_ADAPTER_INFO& adapter, NameAndMACRecord& record) {
  CopyToCaller(record.mac, adapter.Address, HardwareAddressLength(adapter));
  CopyToCaller(record.description, adapter.Description, kTextBytes);
  CopyToCaller(record.name, adapter.AdapterName, kTextBytes);
  int k = 0;
  ForEachAddress(adapter, [&](const IP_ADDR_STRING& entry) {
    uint32_t ip = ParseAddressText(entry.IpAddress);
    uint32_t mask = ParseAddressText(entry.IpMask);
    CopyToCaller(&record.ip[k], &ip, sizeof ip);
    CopyToCaller(&record.mask[k], &mask, sizeof mask);
    // Ends the walk after the fourth address, so k indexes ip and mask from 0 to 3 only.
    return ++k < kMaxAddresses;
  });
}

}  // namespace

// FillRecord copies a fixed 132 bytes from both fields; a layout with a shorter source field stops
// the build here instead of being read past its end.
static_assert(sizeof(IP_ADAPTER_INFO::Description) == kTextBytes);
static_assert(sizeof(IP_ADAPTER_INFO::AdapterName) >= kTextBytes);

int GetNameAndMAC(const Platform& platform, NameAndMACRecord* records, int32_t* count) {
  AdapterList list = FetchAdapterList(platform, FetchMode::kReporting);
  ReleaseGuard guard(&ReleaseAdapterListState, &list);
  int32_t n = 0;
  ForEachAdapter(list, [&](const IP_ADAPTER_INFO& adapter) {
    if (adapter.Type != VORNIX_IF_TYPE_ETHERNET) return true;
    if (records != nullptr) FillRecord(adapter, records[n]);
    // Skipped adapters do not advance n, so records stay contiguous: Ethernet, other, Ethernet
    // fills records 0 and 1.
    ++n;
    return true;
  });
  CopyToCaller(count, &n, sizeof n);
  return 1;
}

}  // namespace vornix
