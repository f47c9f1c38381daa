/*
 * Assembles a table in the order its parts depend on each other: its own copy of the state, the
 * plan over that copy, the size, then one description per planned adapter. Descriptions are copied
 * from the previous table where the link's identity matches, so only new or altered adapters are
 * queried.
 */
#include "adapter_table.h"

#include <cstring>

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

// Searches planned adapters only, so a link that was down in the previous table is described anew.
const AdapterFacts* KnownFacts(const AdapterTable* previous, const LinkRecord& link) {
  if (previous == nullptr) return nullptr;
  for (size_t i = 0; i < previous->plan.adapters.size(); ++i) {
    if (SameIdentity(*previous->plan.adapters[i].link, link)) return &previous->facts[i];
  }
  return nullptr;
}

}  // namespace

std::shared_ptr<const AdapterTable> BuildAdapterTable(uint64_t network_namespace,
                                                      const NetworkSnapshot& state,
                                                      const AdapterTable* previous,
                                                      DescriptionSources* sources) {
  auto table = std::make_shared<AdapterTable>();
  table->network_namespace = network_namespace;
  table->state = state;
  // Planned from the table's copy, not from the parameter, as the plan's pointers must live as
  // long as the table.
  table->plan = PlanAdapters(table->state);
  table->bytes = AdapterListBytes(table->plan);
  table->facts.reserve(table->plan.adapters.size());
  for (const PlannedAdapter& adapter : table->plan.adapters) {
    const AdapterFacts* known = KnownFacts(previous, *adapter.link);
    table->facts.push_back(known != nullptr ? *known : DescribeAdapter(*adapter.link, sources));
  }
  return table;
}

}  // namespace vornix::adapters
