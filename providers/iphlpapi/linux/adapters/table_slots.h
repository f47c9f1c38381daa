// The live adapter tables of up to kTableSlots network namespaces, each
// kept by a LiveSnapshot of its own, and the table of the calling thread's
// namespace on demand.
//
// A call from yet another namespace takes the slot used least recently.
// A forked child starts afresh on its first call: it never reads its
// parent's sockets, which would split the notifications between them.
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

#include <cstdint>
#include <functional>
#include <memory>

#include "adapter_table.h"

namespace vornix::adapters {

class LiveSnapshot;

inline constexpr int kTableSlots = 4;

class TableSlots {
 public:
  // make_snapshot gives the copy of a namespace that a slot takes (called
  // on the thread that is in that namespace); read_namespace names the
  // calling thread's namespace, 0 when it cannot be told.
  using SnapshotMaker = std::function<std::unique_ptr<LiveSnapshot>()>;
  using NamespaceReader = uint64_t (*)();
  TableSlots(SnapshotMaker make_snapshot, NamespaceReader read_namespace);
  ~TableSlots();
  TableSlots(const TableSlots&) = delete;
  TableSlots& operator=(const TableSlots&) = delete;

  // The table of the calling thread's namespace, valid until the thread's
  // next call; null when the live copy cannot answer (its namespace cannot
  // be told, or its socket or dumps keep failing). May throw
  // std::bad_alloc; the copy involved is then dropped.
  const AdapterTable* Current();

  // The table this thread's previous call gave a size from (KeepSized
  // after Current), taken; null when it did not.
  std::shared_ptr<const AdapterTable> TakeSized();
  void KeepSized();

  // For pthread_atfork: every lock is taken before the fork and released
  // after it; the child starts afresh on its first call.
  void BeforeFork();
  void AfterForkInParent();
  void AfterForkInChild();

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace vornix::adapters
