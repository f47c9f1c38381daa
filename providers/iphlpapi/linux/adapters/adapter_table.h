// An adapter list ready to be written: a namespace's links and addresses
// as they stood at one moment, laid out and described. Immutable once
// built, so that callers on any thread write from it while a newer one is
// being made; shared by counted references (TableRef).
#pragma once

#include <atomic>
#include <cstdint>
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
  mutable std::atomic<uint32_t> references{0};
};

// One counted reference to a table; the last one deletes it.
class TableRef {
 public:
  TableRef() = default;
  // Takes the first reference to a table just made.
  explicit TableRef(const AdapterTable* table) : table_(table) { Hold(); }
  TableRef(const TableRef& other) : table_(other.table_) { Hold(); }
  TableRef(TableRef&& other) noexcept : table_(other.table_) { other.table_ = nullptr; }
  TableRef& operator=(TableRef other) noexcept {
    const AdapterTable* mine = table_;
    table_ = other.table_;
    other.table_ = mine;
    return *this;
  }
  ~TableRef() { Drop(); }

  const AdapterTable* get() const { return table_; }
  const AdapterTable* operator->() const { return table_; }
  const AdapterTable& operator*() const { return *table_; }
  explicit operator bool() const { return table_ != nullptr; }

 private:
  void Hold() {
    if (table_ != nullptr) table_->references.fetch_add(1, std::memory_order_relaxed);
  }
  void Drop() {
    if (table_ != nullptr && table_->references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      delete table_;
    }
  }
  const AdapterTable* table_ = nullptr;
};

// The table of state. An adapter of previous whose link is unchanged (name,
// hardware address, kind, type) keeps its description; the others are
// described with sources. May throw std::bad_alloc.
TableRef BuildAdapterTable(uint64_t network_namespace, const NetworkSnapshot& state,
                           const AdapterTable* previous, DescriptionSources* sources);

}  // namespace vornix::adapters
