#include "table_slots.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <new>

#include "live_snapshot.h"
#include "monitor.h"
#include "netlink_socket.h"

namespace vornix::adapters {
namespace {

// Everything under the monitor's lock, but live while its update runs:
// only the updating thread touches it then.
struct Slot {
  uint64_t network_namespace = 0;  // 0: free (under the lock, also while updating)
  std::unique_ptr<LiveSnapshot> live;
  TableRef table;
  uint64_t fresh_as_of = 0;  // the ticket of the update that made table
  uint64_t last_used = 0;    // on the monotonic clock
};

// The outcome of the last update that failed.
struct Failure {
  uint64_t network_namespace = 0;
  uint64_t ticket = 0;
  int error = 0;
};

}  // namespace

struct TableSlots::State {
  State(SnapshotMaker make, NamespaceReader reader)
      : make_snapshot(std::move(make)), read(reader) {}
  ~State();

  SnapshotMaker make_snapshot;
  NamespaceReader read;
  Monitor monitor;
  // Tickets: a call notes the clock as it begins; an update takes the next
  // ticket before it reads the socket. A table whose update holds a ticket
  // above a call's note was brought up to date after that call began.
  std::atomic<uint64_t> clock{0};
  Slot slots[kTableSlots];
  Slot* updating = nullptr;  // the slot whose update runs, outside the lock
  Failure failed;
  // The hardware database, opened once for every namespace; used by the
  // one updating thread.
  DescriptionSources sources;
  pid_t pid = getpid();
  bool forked = false;
  // Each thread's sized table, found through a key rather than a
  // thread_local (whose destructor the C library would have to register).
  pthread_key_t sized_key{};
  std::atomic<bool> has_sized_key{false};
};

namespace {

using Tables = TableSlots::State;

void Clear(Slot& slot) {
  slot.live.reset();
  slot.table = TableRef();
  slot.network_namespace = 0;
  slot.fresh_as_of = 0;
}

// A child, made by fork or a raw clone, never reads its parent's sockets.
// A slot that a parent's thread was updating at the fork is left as it was,
// as its objects may be half changed: its memory and descriptor stay with
// the child unused.
void StartAfreshIfForked(Tables& tables) {
  if (!tables.forked && tables.pid == getpid()) return;
  for (Slot& slot : tables.slots) {
    if (&slot == tables.updating) (void)slot.live.release();
    Clear(slot);
  }
  tables.updating = nullptr;
  tables.failed = Failure{};
  tables.forked = false;
  tables.pid = getpid();
}

// Lets go of the tables no call has used for kIdleNs.
void ReleaseIdle(Tables& tables, uint64_t now) {
  for (Slot& slot : tables.slots) {
    // last_used may be later than now: another call noted it meanwhile.
    bool idle = now > slot.last_used && now - slot.last_used >= kIdleNs;
    if (slot.network_namespace != 0 && &slot != tables.updating && idle) {
      Clear(slot);
    }
  }
}

Slot* Find(Tables& tables, uint64_t network_namespace) {
  for (Slot& slot : tables.slots) {
    if (slot.network_namespace == network_namespace) return &slot;
  }
  return nullptr;
}

// The slot a namespace without one takes: a free one, else the one used
// least recently.
Slot& Take(Tables& tables, uint64_t network_namespace) {
  Slot* least = &tables.slots[0];
  for (Slot& slot : tables.slots) {
    if (slot.network_namespace == 0) {
      least = &slot;
      break;
    }
    if (slot.last_used < least->last_used) least = &slot;
  }
  Clear(*least);
  least->network_namespace = network_namespace;
  return *least;
}

// Brings slot up to date, outside the lock. 0, or why it cannot answer.
int Update(Tables& tables, Slot& slot, TableRef* made) {
  try {
    if (slot.live == nullptr) slot.live = tables.make_snapshot();
    if (slot.live == nullptr) return ENOMEM;
    if (int error = slot.live->Refresh()) return error;
    if (slot.live->TakeChanged() || !slot.table) {
      *made = BuildAdapterTable(slot.network_namespace, slot.live->state(), slot.table.get(),
                                &tables.sources);
    } else {
      *made = slot.table;
    }
    return 0;
  } catch (const std::bad_alloc&) {
    return ENOMEM;  // half applied: the slot starts afresh next time
  }
}

// One update of the namespace's slot by this thread; the lock is held on
// entry and on return.
TableRef UpdateAndPublish(Tables& tables, uint64_t network_namespace, uint64_t now, int* error) {
  ReleaseIdle(tables, now);
  Slot* slot = Find(tables, network_namespace);
  if (slot == nullptr) slot = &Take(tables, network_namespace);
  uint64_t ticket = tables.clock.fetch_add(1) + 1;
  tables.updating = slot;
  slot->last_used = now;
  tables.monitor.Unlock();
  TableRef made;
  *error = Update(tables, *slot, &made);
  tables.monitor.Lock();
  tables.updating = nullptr;
  if (*error == 0) {
    slot->table = made;
    slot->fresh_as_of = ticket;
  } else {
    Clear(*slot);
    tables.failed = Failure{network_namespace, ticket, *error};
  }
  tables.monitor.WakeAll();
  return made;
}

void DeleteSized(void* table) {
  delete static_cast<TableRef*>(table);
}

// The thread-specific slot's key, made at the first call that needs it,
// and tried again by later calls when it could not be made.
bool HaveSizedKey(Tables& tables) {
  if (tables.has_sized_key.load(std::memory_order_acquire)) return true;
  MonitorLock lock(&tables.monitor);
  if (!tables.has_sized_key.load(std::memory_order_relaxed) &&
      pthread_key_create(&tables.sized_key, DeleteSized) == 0) {
    tables.has_sized_key.store(true, std::memory_order_release);
  }
  return tables.has_sized_key.load(std::memory_order_relaxed);
}

}  // namespace

// This thread's sized table goes with the key; other threads' go as they
// end (only tests make and drop a TableSlots).
TableSlots::State::~State() {
  if (!has_sized_key) return;
  DeleteSized(pthread_getspecific(sized_key));
  pthread_key_delete(sized_key);
}

TableSlots::TableSlots(SnapshotMaker make_snapshot, NamespaceReader read_namespace)
    : state_(std::make_unique<State>(std::move(make_snapshot), read_namespace)) {}

TableSlots::~TableSlots() = default;

TableRef TableSlots::Current(int* error) {
  Tables& tables = *state_;
  // Noted first: while this thread reads its namespace, another thread's
  // update that began after the note may already serve this call.
  uint64_t began = tables.clock.load();
  uint64_t network_namespace = tables.read();
  if (network_namespace == 0) {
    *error = ENOENT;
    return TableRef();
  }
  uint64_t now = rtnl::MonotonicNow();
  MonitorLock lock(&tables.monitor);
  StartAfreshIfForked(tables);
  for (;;) {
    if (Slot* slot = Find(tables, network_namespace);
        slot != nullptr && slot->fresh_as_of > began && slot->table) {
      slot->last_used = now;
      return slot->table;
    }
    const Failure& failed = tables.failed;
    if (failed.network_namespace == network_namespace && failed.ticket > began) {
      *error = failed.error;
      return TableRef();
    }
    if (tables.updating == nullptr) return UpdateAndPublish(tables, network_namespace, now, error);
    tables.monitor.Wait();
  }
}

TableRef TableSlots::TakeSized() {
  Tables& tables = *state_;
  if (!HaveSizedKey(tables)) return TableRef();
  auto* kept = static_cast<TableRef*>(pthread_getspecific(tables.sized_key));
  if (kept == nullptr) return TableRef();
  TableRef taken = std::move(*kept);
  return taken;
}

void TableSlots::KeepSized(const TableRef& table) {
  Tables& tables = *state_;
  if (!HaveSizedKey(tables)) return;
  auto* kept = static_cast<TableRef*>(pthread_getspecific(tables.sized_key));
  if (kept == nullptr) {
    kept = new (std::nothrow) TableRef();
    if (kept == nullptr) return;
    if (pthread_setspecific(tables.sized_key, kept) != 0) {
      delete kept;
      return;
    }
  }
  *kept = table;
}

void TableSlots::BeforeFork() {
  state_->monitor.Lock();
}

void TableSlots::AfterForkInParent() {
  state_->monitor.Unlock();
}

void TableSlots::AfterForkInChild() {
  state_->forked = true;
  state_->monitor.ResetWaitersInChild();
  state_->monitor.Unlock();
}

}  // namespace vornix::adapters
