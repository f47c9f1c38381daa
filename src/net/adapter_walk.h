// The one walker over a fetched adapter list, shared by every user.
#pragma once

#include <cstdint>

#include "net/adapter_list.h"
#include "text/dotted_quad.h"

namespace vornix {

inline constexpr char kPppAdaptor[] = "PPP Adaptor";
inline constexpr char kPppoeAdapter[] = "PPPoE Adapter";

// Calls visit(adapter) for each adapter in list order, while visit answers
// true. A list that is not Ready is never walked.
template <typename Visit>
void ForEachAdapter(const AdapterList& list, Visit visit) {
  if (list.outcome != FetchOutcome::kReady) return;
  for (auto* adapter = static_cast<const IP_ADAPTER_INFO*>(list.buffer); adapter != nullptr;
       adapter = adapter->Next) {
    if (!visit(*adapter)) return;
  }
}

// Calls visit(entry) for each IPv4 entry of the adapter, from IpAddressList
// along Next, while visit answers true.
template <typename Visit>
void ForEachAddress(const IP_ADAPTER_INFO& adapter, Visit visit) {
  for (const IP_ADDR_STRING* entry = &adapter.IpAddressList; entry != nullptr;
       entry = entry->Next) {
    if (!visit(*entry)) return;
  }
}

// The number of hardware-address bytes to copy: AddressLength, but never
// more than the 8 bytes that Address holds.
uint32_t HardwareAddressLength(const IP_ADAPTER_INFO& adapter);

// Case-sensitive substring test on the Description field, which is read
// only up to its NUL or the end of the field.
bool DescriptionContains(const IP_ADAPTER_INFO& adapter, const char* needle);

// ParseDottedQuad of a 16-byte address text, read only within its field.
DottedQuadValue ParseAddressText(const IP_ADDRESS_STRING& text);

}  // namespace vornix
