// An adapter list ready to be written: a namespace's links and addresses
// as they stood at one moment, laid out and described. Immutable once
// built, so that callers on any thread write from it while a newer one is
// being made.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "adapter_description.h"
#include "adapter_records.h"
#include "network_snapshot.h"

namespace vornix::adapters {

struct AdapterTable {
  uint64_t network_namespace = 0;  // as CallingThreadNamespace() names it
  NetworkSnapshot state;
  AdapterPlan plan;                 // points into state
  std::vector<AdapterFacts> facts;  // facts[i] describes plan.adapters[i]
  uint64_t bytes = 0;               // AdapterListBytes(plan)
};

// The table of state. An adapter of previous whose link is unchanged (name,
// hardware address, kind, type) keeps its description; the others are
// described with sources. May throw std::bad_alloc.
std::shared_ptr<const AdapterTable> BuildAdapterTable(uint64_t network_namespace,
                                                      const NetworkSnapshot& state,
                                                      const AdapterTable* previous,
                                                      DescriptionSources* sources);

}  // namespace vornix::adapters
