// The live adapter tables of up to kTableSlots network namespaces, each
// kept by a LiveSnapshot of its own, and the table of the calling thread's
// namespace on demand.
//
// A call from yet another namespace takes the slot used least recently,
// and a slot that no call has used for kIdleNs is let go at the next call
// from any thread, so that its socket does not keep a deleted namespace
// alive. A forked child starts afresh on its first call: it never reads
// its parent's sockets, which would split the notifications between them.
//
// Threads: one thread at a time brings a copy up to date, outside the lock;
// the tables it publishes are immutable and counted, so others write from
// them meanwhile. A call is answered from a table that was brought up to
// date after the call began: every change made before the call is in it,
// and it is the list as it stood at a moment during the call. A call that
// finds an update in progress sleeps until it ends and takes the outcome of
// the first update that began after it did, failure included.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "adapter_table.h"

namespace vornix::adapters {

class LiveSnapshot;

inline constexpr int kTableSlots = 4;
inline constexpr uint64_t kIdleNs = 1000000000;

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

  // The table of the calling thread's namespace; null with *error set when
  // the live copy cannot answer: ENOENT when the namespace cannot be told,
  // else why its socket or dumps failed (the copy is then dropped, and the
  // next call starts afresh).
  TableRef Current(int* error);

  // The table this thread's last size query was answered from (KeepSized),
  // taken; null when there is none. Kept in a thread-specific slot; a
  // thread that cannot have one (the host used every key, or memory ran
  // out) keeps nothing, and the next calls try again.
  TableRef TakeSized();
  void KeepSized(const TableRef& table);

  // For pthread_atfork: the lock is held across the fork, so that the
  // child finds it free; the child starts afresh on its first call.
  void BeforeFork();
  void AfterForkInParent();
  void AfterForkInChild();

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace vornix::adapters
