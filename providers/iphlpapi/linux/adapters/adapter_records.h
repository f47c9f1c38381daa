// Laying out the adapter list: which links are adapters, how many bytes
// their records take, and writing the records into the caller's buffer.
//
// The buffer holds one IP_ADAPTER_INFO per adapter, chained through Next,
// then every IP_ADDR_STRING beyond each adapter's first (which lives inside
// its record). All pointers point into the same buffer.
#pragma once

#include <cstdint>
#include <vector>

#include "adapter_description.h"
#include "network_snapshot.h"
#include "vornix/iphlpapi.h"

namespace vornix::adapters {

struct PlannedAdapter {
  const LinkRecord* link = nullptr;
  uint32_t first_address = 0;  // into AdapterPlan::addresses
  uint32_t address_count = 0;
};

struct AdapterPlan {
  std::vector<PlannedAdapter> adapters;         // in ifindex order
  std::vector<const AddressRecord*> addresses;  // grouped by adapter, kernel order within
};

// The links that are adapters: up and not loopback, in ifindex order, each
// with its IPv4 addresses. The plan points into snapshot.
AdapterPlan PlanAdapters(const NetworkSnapshot& snapshot);

// The bytes the list takes: what a caller's buffer must hold.
uint64_t AdapterListBytes(const AdapterPlan& plan);

// Writes the list into buffer, which holds AdapterListBytes(plan) bytes;
// facts[i] describes plan.adapters[i].
void WriteAdapterList(const AdapterPlan& plan, const std::vector<AdapterFacts>& facts,
                      IP_ADAPTER_INFO* buffer);

}  // namespace vornix::adapters
