// The adapter table of the calling thread's network namespace, kept live
// between calls: the provider's only state, one TableSlots for the process
// (table_slots.h), with fork handlers.
#pragma once

#include "adapter_table.h"

namespace vornix::adapters {

// The table; null with *error set when the live copy cannot answer (its
// namespace cannot be told, or its socket or dumps failed): the caller
// then answers by the per-call path.
TableRef CurrentAdapterTable(int* error);

// The fetch that follows a size query: the table this thread's last size
// query was answered from (KeepSizedTable), taken; null when there is none.
// Every call takes it first, so it serves only the call right after the
// size query.
TableRef TakeSizedTable();
void KeepSizedTable(const TableRef& table);

}  // namespace vornix::adapters
