// The adapter table of the calling thread's network namespace, kept live
// between calls: the provider's only state, one TableSlots for the process
// (table_slots.h), with fork handlers.
#pragma once

#include <memory>

#include "adapter_table.h"

namespace vornix::adapters {

// The table, valid until the calling thread's next call; null when the
// live copy cannot answer (its namespace cannot be told, or its socket or
// dumps keep failing): the caller then answers by the dumps of the call
// alone. May throw std::bad_alloc; the copy involved is then dropped.
const AdapterTable* CurrentAdapterTable();

// The fetch that follows a size query: the thread's previous call gave a
// size from a table (KeepSizedTable after CurrentAdapterTable), which this
// takes; null when it did not. Every call takes it first, so it serves
// only the call right after the size query.
std::shared_ptr<const AdapterTable> TakeSizedTable();
void KeepSizedTable();

}  // namespace vornix::adapters
