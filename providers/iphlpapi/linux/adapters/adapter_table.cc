#include "adapter_table.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace vornix::adapters {
namespace {

// What an adapter's description depends on.
bool SameIdentity(const LinkRecord& a, const LinkRecord& b) {
  // Flags are left out: a change in them alone does not call for a new description.
  return a.index == b.index && a.hardware_type == b.hardware_type &&
         a.address_length == b.address_length &&
         std::memcmp(a.address, b.address, sizeof a.address) == 0 &&
         std::strcmp(a.name, b.name) == 0 && std::strcmp(a.kind, b.kind) == 0;
}

// previous's facts of link, when it held the same link; its adapters are in
// ifindex order.
const AdapterFacts* KnownFacts(const AdapterTable* previous, const LinkRecord& link) {
  if (previous == nullptr) return nullptr;
  const std::vector<PlannedAdapter>& adapters = previous->plan.adapters;
  auto found = std::lower_bound(
      adapters.begin(), adapters.end(), link.index,
      [](const PlannedAdapter& adapter, uint32_t index) { return adapter.link->index < index; });
  if (found == adapters.end() || !SameIdentity(*found->link, link)) return nullptr;
  return &previous->facts[static_cast<size_t>(found - adapters.begin())];
}

}  // namespace

TableRef BuildAdapterTable(uint64_t network_namespace, const NetworkSnapshot& state,
                           const AdapterTable* previous, DescriptionSources* sources) {
  auto table = std::make_unique<AdapterTable>();
  table->network_namespace = network_namespace;
  table->state = state;
  table->plan = PlanAdapters(table->state);
  table->bytes = AdapterListBytes(table->plan);
  table->facts.reserve(table->plan.adapters.size());
  for (const PlannedAdapter& adapter : table->plan.adapters) {
    const AdapterFacts* known = KnownFacts(previous, *adapter.link);
    table->facts.push_back(known != nullptr ? *known : DescribeAdapter(*adapter.link, sources));
  }
  return TableRef(table.release());
}

}  // namespace vornix::adapters
