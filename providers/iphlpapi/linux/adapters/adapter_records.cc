/*
 * Builds the adapter list in two stages. Planning picks and sorts the links, then groups pointers
 * to their addresses so that each adapter owns one run of them. Writing walks that plan and fills
 * the records, taking address entries from the space behind the last record. The size is computed
 * from the same plan by the same counting rule, so the plan must stay as it is between sizing and
 * writing, and the snapshot it points into must outlive both.
 */
#include "adapter_records.h"

#include <net/if.h>

#include <algorithm>
#include <cstring>

#include "utf8_field.h"

namespace vornix::adapters {
namespace {

// IFF_UP is the administrative state, so an interface that is enabled but has no carrier still
// counts.
bool IsAdapter(const LinkRecord& link) {
  return (link.flags & IFF_UP) != 0 && (link.flags & IFF_LOOPBACK) == 0;
}

// The adapter that owns ifindex, or nullptr. The kernel dumps a link's
// addresses one after the other, so the last answer is tried first.
struct AdapterFinder {
  std::vector<PlannedAdapter>* adapters;
  PlannedAdapter* last = nullptr;

  PlannedAdapter* operator()(uint32_t index) {
    if (last != nullptr && last->link->index == index) return last;
    // The binary search relies on adapters being sorted by index, which PlanAdapters does before
    // it places any address.
    auto found = std::lower_bound(adapters->begin(), adapters->end(), index,
                                  [](const PlannedAdapter& adapter, uint32_t wanted) {
                                    return adapter.link->index < wanted;
                                  });
    // A miss clears last, so an address of a link that was left out, such as loopback, never lands
    // on the adapter before it.
    last = found != adapters->end() && found->link->index == index ? &*found : nullptr;
    return last;
  }
};

// A counting sort in two passes over the addresses: count per adapter, turn the counts into start
// offsets, then place. Counts of 2, 0 and 1 give first_address 0, 2 and 2, and three slots in all.
// Within an adapter the snapshot's order survives.
void PlaceAddresses(const NetworkSnapshot& snapshot, AdapterPlan* plan) {
  AdapterFinder counting{&plan->adapters};
  for (const AddressRecord& address : snapshot.addresses) {
    if (PlannedAdapter* adapter = counting(address.index)) ++adapter->address_count;
  }
  uint32_t next = 0;
  for (PlannedAdapter& adapter : plan->adapters) {
    adapter.first_address = next;
    next += adapter.address_count;
    // From here the count serves as the write position of the second pass, which brings it back to
    // its full value.
    adapter.address_count = 0;
  }
  plan->addresses.resize(next);
  AdapterFinder placing{&plan->adapters};
  for (const AddressRecord& address : snapshot.addresses) {
    if (PlannedAdapter* adapter = placing(address.index)) {
      plan->addresses[adapter->first_address + adapter->address_count++] = &address;
    }
  }
}

// "192.168.0.1" into text (16 bytes); by hand, as this runs for every
// address of every call.
void FormatDotted(const uint8_t* octets, char* text) {
  for (int i = 0; i < 4; ++i) {
    unsigned octet = octets[i];
    if (octet >= 100) *text++ = static_cast<char>('0' + octet / 100);
    if (octet >= 10) *text++ = static_cast<char>('0' + octet / 10 % 10);
    *text++ = static_cast<char>('0' + octet % 10);
    *text++ = i < 3 ? '.' : '\0';
  }
}

void FormatMask(uint8_t prefix_length, char* text) {
  uint32_t bits =
      prefix_length == 0 ? 0 : ~uint32_t{0} << (32 - std::min<uint8_t>(prefix_length, 32));
  const uint8_t octets[4] = {static_cast<uint8_t>(bits >> 24), static_cast<uint8_t>(bits >> 16),
                             static_cast<uint8_t>(bits >> 8), static_cast<uint8_t>(bits)};
  FormatDotted(octets, text);
}

// An address entry; a null address gives "0.0.0.0" / "0.0.0.0".
void FillAddressEntry(const AddressRecord* address, IP_ADDR_STRING* entry) {
  static constexpr char kNone[] = "0.0.0.0";
  if (address == nullptr) {
    std::memcpy(entry->IpAddress.String, kNone, sizeof kNone);
    std::memcpy(entry->IpMask.String, kNone, sizeof kNone);
    return;
  }
  FormatDotted(address->address, entry->IpAddress.String);
  FormatMask(address->prefix_length, entry->IpMask.String);
}

// Chains the adapter's addresses: the first inside the record, the rest
// taken from *spare, which advances.
void FillAddressList(const AdapterPlan& plan, const PlannedAdapter& adapter,
                     IP_ADAPTER_INFO* record, IP_ADDR_STRING** spare) {
  const AddressRecord* const* addresses = plan.addresses.data() + adapter.first_address;
  IP_ADDR_STRING* entry = &record->IpAddressList;
  // An adapter without addresses still gets its one entry, filled with zeros as text, and takes
  // nothing from *spare.
  FillAddressEntry(adapter.address_count > 0 ? addresses[0] : nullptr, entry);
  for (uint32_t i = 1; i < adapter.address_count; ++i) {
    // Takes address_count - 1 entries in all, the number AdapterListBytes reserved. The last
    // entry's Next is left null by the memset in WriteAdapterList.
    entry->Next = (*spare)++;
    entry = entry->Next;
    FillAddressEntry(addresses[i], entry);
  }
  record->CurrentIpAddress = &record->IpAddressList;
}

void FillRecord(const PlannedAdapter& adapter, const AdapterFacts& facts, IP_ADAPTER_INFO* record) {
  const LinkRecord& link = *adapter.link;
  record->ComboIndex = link.index;
  record->Index = link.index;
  CopyUtf8Field(link.name, record->AdapterName, sizeof record->AdapterName);
  CopyUtf8Field(facts.description, record->Description, sizeof record->Description);
  record->AddressLength = link.address_length;
  // The whole field is copied whatever the length; AddressLength tells how many of its bytes
  // count.
  std::memcpy(record->Address, link.address, sizeof record->Address);
  record->Type = facts.type;
  // Lists this provider does not know are one empty entry, as the address list is.
  FillAddressEntry(nullptr, &record->GatewayList);
  FillAddressEntry(nullptr, &record->DhcpServer);
  FillAddressEntry(nullptr, &record->PrimaryWinsServer);
  FillAddressEntry(nullptr, &record->SecondaryWinsServer);
}

}  // namespace

AdapterPlan PlanAdapters(const NetworkSnapshot& snapshot) {
  AdapterPlan plan;
  for (const LinkRecord& link : snapshot.links) {
    if (IsAdapter(link)) plan.adapters.push_back(PlannedAdapter{&link, 0, 0});
  }
  std::sort(plan.adapters.begin(), plan.adapters.end(),
            [](const PlannedAdapter& a, const PlannedAdapter& b) {
              return a.link->index < b.link->index;
            });
  PlaceAddresses(snapshot, &plan);
  return plan;
}

uint64_t AdapterListBytes(const AdapterPlan& plan) {
  uint64_t extra = 0;
  for (const PlannedAdapter& adapter : plan.adapters) {
    // The test keeps the unsigned subtraction from wrapping when an adapter has no address.
    // Adapters with 3, 0 and 1 addresses need three records and two extra entries.
    if (adapter.address_count > 1) extra += adapter.address_count - 1;
  }
  return plan.adapters.size() * uint64_t{sizeof(IP_ADAPTER_INFO)} +
         extra * uint64_t{sizeof(IP_ADDR_STRING)};
}

void WriteAdapterList(const AdapterPlan& plan, const std::vector<AdapterFacts>& facts,
                      IP_ADAPTER_INFO* buffer) {
  // Ends every chain and zeroes the fields that FillRecord leaves out. An empty plan has size 0,
  // so nothing is written.
  std::memset(buffer, 0, static_cast<size_t>(AdapterListBytes(plan)));
  // The entries can follow the last record directly: a record contains such entries itself, so its
  // alignment suits them.
  auto* spare = reinterpret_cast<IP_ADDR_STRING*>(buffer + plan.adapters.size());
  for (size_t i = 0; i < plan.adapters.size(); ++i) {
    IP_ADAPTER_INFO* record = buffer + i;
    FillRecord(plan.adapters[i], facts[i], record);
    FillAddressList(plan, plan.adapters[i], record, &spare);
    record->Next = i + 1 < plan.adapters.size() ? record + 1 : nullptr;
  }
}

}  // namespace vornix::adapters
