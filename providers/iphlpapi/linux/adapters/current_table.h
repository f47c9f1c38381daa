// The adapter table of the calling thread's network namespace, kept live
// between calls: the provider's only state.
//
// At most kTableSlots namespaces have a live copy (one socket each, close-
// on-exec); a call from yet another namespace takes the slot used least
// recently. A forked child starts afresh on its first call: it never reads
// its parent's socket, which would split the notifications between them.
//
// Threads: one thread at a time brings a copy up to date, under a mutex;
// the tables it publishes are immutable and reference counted, so others
// write from them meanwhile. A call is answered from a table that was
// brought up to date after the call began: every change made before the
// call is in it, and it is the list as it stood at a moment during the
// call. Calls that begin while another thread is bringing the copy up to
// date wait for that thread's table instead of reading the socket too
// (the socket does not scale across threads). Each thread keeps its own
// reference to the table it last used, so that readers do not all count
// references on one shared counter.
#pragma once

#include <memory>

#include "adapter_table.h"

namespace vornix::adapters {

inline constexpr int kTableSlots = 4;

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
