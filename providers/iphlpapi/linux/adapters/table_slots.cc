#include "table_slots.h"

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <new>

#include "live_snapshot.h"

namespace vornix::adapters {
namespace {

using TablePointer = std::shared_ptr<const AdapterTable>;

// Each slot, and the hot fields of Tables, on cache lines of their own:
// waiting threads read them while the updating thread writes.
struct alignas(64) Slot {
  // Read without the mutex. An update stores the table, then counts the
  // generation, then stores the ticket it took (see Tables::clock); readers
  // load them in the opposite order.
  std::atomic<uint64_t> fresh_as_of{0};
  std::atomic<uint64_t> generation{0};
  // Taken only to copy the pointer: readers copy it once per generation.
  std::mutex table_mutex;
  TablePointer table;
  // Under the mutex.
  uint64_t network_namespace = 0;
  uint64_t last_used = 0;
  std::unique_ptr<LiveSnapshot> live;
};

}  // namespace

struct TableSlots::State {
  State(SnapshotMaker make, NamespaceReader read);
  ~State();

  SnapshotMaker make_snapshot;
  NamespaceReader read_namespace;
  alignas(64) std::mutex mutex;
  // Set while a thread updates, so that the others wait without taking
  // the mutex's cache line from it.
  std::atomic<bool> updating{false};
  // Tickets: a call notes the clock as it begins; an update takes the next
  // ticket before it reads the socket. A table whose update holds a ticket
  // above a call's note was brought up to date after that call began.
  alignas(64) std::atomic<uint64_t> clock{1};
  Slot slots[kTableSlots];
  // The hardware database, opened once for every namespace.
  DescriptionSources sources;
  pid_t pid = getpid();
  bool forked = false;
  // Each thread's ThreadTable, found through a key rather than a
  // thread_local: in a library loaded at run time, glibc allocates a
  // thread_local at the thread's first use, and registers its destructor,
  // with no way to fail but ending the process when memory runs out.
  pthread_key_t thread_key;
  bool has_thread_key = false;
};

namespace {

using Tables = TableSlots::State;

// The table this thread used last, and which slot generation it was; and
// the table its previous call gave a size from.
struct ThreadTable {
  const Slot* slot = nullptr;
  uint64_t generation = 0;
  TablePointer table;
  TablePointer sized;
};

void DeleteThreadTable(void* table) {
  delete static_cast<ThreadTable*>(table);
}

// Out of memory (or of keys) is the ordinary std::bad_alloc here.
ThreadTable& ThisThreadsTable(Tables& tables) {
  if (!tables.has_thread_key) throw std::bad_alloc();
  if (void* mine = pthread_getspecific(tables.thread_key)) return *static_cast<ThreadTable*>(mine);
  auto mine = std::make_unique<ThreadTable>();
  if (pthread_setspecific(tables.thread_key, mine.get()) != 0) throw std::bad_alloc();
  return *mine.release();
}

TablePointer TableOf(Slot& slot) {
  std::lock_guard<std::mutex> lock(slot.table_mutex);
  return slot.table;
}

void Publish(Slot& slot, TablePointer table) {
  {
    std::lock_guard<std::mutex> lock(slot.table_mutex);
    slot.table.swap(table);
  }
  slot.generation.fetch_add(1, std::memory_order_release);
  // The old table is released here, outside the lock.
}

void Clear(Slot& slot) {
  slot.live.reset();
  slot.network_namespace = 0;
  slot.fresh_as_of.store(0);
  Publish(slot, nullptr);
}

// Also catches a child made without the fork handlers (a raw clone).
void StartAfreshIfForked(Tables& tables) {
  if (!tables.forked && tables.pid == getpid()) return;
  for (Slot& slot : tables.slots) Clear(slot);
  tables.forked = false;
  tables.pid = getpid();
}

// The table of network_namespace when an update that began after the call
// did has published it; null otherwise.
const AdapterTable* FreshTable(Tables& tables, uint64_t network_namespace, uint64_t began) {
  ThreadTable& mine = ThisThreadsTable(tables);
  for (Slot& slot : tables.slots) {
    if (slot.fresh_as_of.load(std::memory_order_acquire) <= began) continue;
    uint64_t generation = slot.generation.load(std::memory_order_acquire);
    if (mine.slot != &slot || mine.generation != generation || mine.table == nullptr) {
      mine.slot = &slot;
      mine.generation = generation;
      mine.table = TableOf(slot);
    }
    if (mine.table != nullptr && mine.table->network_namespace == network_namespace) {
      return mine.table.get();
    }
  }
  return nullptr;
}

Slot& SlotFor(Tables& tables, uint64_t network_namespace) {
  Slot* least = &tables.slots[0];
  for (Slot& slot : tables.slots) {
    if (slot.live != nullptr && slot.network_namespace == network_namespace) return slot;
    if (slot.live == nullptr || slot.last_used < least->last_used) least = &slot;
  }
  Clear(*least);
  least->network_namespace = network_namespace;
  least->live = tables.make_snapshot();
  return *least;
}

// Brings the slot of network_namespace up to date. False when its copy
// cannot answer.
bool Update(Tables& tables, uint64_t network_namespace) {
  Slot& slot = SlotFor(tables, network_namespace);
  uint64_t ticket = tables.clock.fetch_add(1) + 1;
  try {
    if (!slot.live->Refresh()) {
      Clear(slot);
      return false;
    }
    TablePointer table = TableOf(slot);
    if (slot.live->TakeChanged() || table == nullptr) {
      tables.sources.ethtool_socket = slot.live->socket_fd();
      Publish(slot, BuildAdapterTable(network_namespace, slot.live->state(), table.get(),
                                      &tables.sources));
    }
  } catch (const std::bad_alloc&) {
    Clear(slot);  // half applied: start afresh next time
    throw;
  }
  slot.last_used = ticket;
  slot.fresh_as_of.store(ticket, std::memory_order_release);
  return true;
}

struct UpdatingMark {
  std::atomic<bool>* updating;
  explicit UpdatingMark(std::atomic<bool>* flag) : updating(flag) { updating->store(true); }
  ~UpdatingMark() { updating->store(false); }
  UpdatingMark(const UpdatingMark&) = delete;
  UpdatingMark& operator=(const UpdatingMark&) = delete;
};

// Waiting for another thread's update, which takes about a microsecond.
// A spin rather than sleeping on the mutex: with every waiter blocking on
// the mutex instead (the plain form), adapter_ratios_bench's provider size
// query + fetch from eight threads took 3.2-3.6 us a call instead of
// 1.4-1.7 us at 1 and 8 links (4.2-9.9 against 2.9 at 64), each waiter
// paying a futex sleep and wake-up for an update far shorter than either.
void Pause(int round) {
#if defined(__x86_64__) || defined(__i386__)
  if (round < 64) {
    __builtin_ia32_pause();
    return;
  }
#endif
  (void)round;
  sched_yield();
}

}  // namespace

TableSlots::State::State(SnapshotMaker make, NamespaceReader read)
    : make_snapshot(std::move(make)), read_namespace(read) {
  has_thread_key = pthread_key_create(&thread_key, DeleteThreadTable) == 0;
}

// This thread's ThreadTable goes with the key; other threads' go as they
// end (only tests make and drop a TableSlots).
TableSlots::State::~State() {
  if (!has_thread_key) return;
  DeleteThreadTable(pthread_getspecific(thread_key));
  pthread_key_delete(thread_key);
}

TableSlots::TableSlots(SnapshotMaker make_snapshot, NamespaceReader read_namespace)
    : state_(std::make_unique<State>(std::move(make_snapshot), read_namespace)) {}

TableSlots::~TableSlots() = default;

const AdapterTable* TableSlots::Current() {
  // Noted first: while this thread reads its namespace, another thread's
  // update that began after the note may already serve this call.
  Tables& tables = *state_;
  uint64_t began = tables.clock.load();
  uint64_t network_namespace = tables.read_namespace();
  if (network_namespace == 0) return nullptr;
  for (int round = 0;; ++round) {
    if (const AdapterTable* table = FreshTable(tables, network_namespace, began)) return table;
    // One thread updates; the others wait for its table.
    if (tables.updating.load(std::memory_order_relaxed)) {
      Pause(round);
      continue;
    }
    std::unique_lock<std::mutex> lock(tables.mutex, std::try_to_lock);
    if (!lock.owns_lock()) {
      Pause(round);
      continue;
    }
    StartAfreshIfForked(tables);
    if (const AdapterTable* table = FreshTable(tables, network_namespace, began)) return table;
    UpdatingMark mark{&tables.updating};
    if (!Update(tables, network_namespace)) return nullptr;
  }
}

std::shared_ptr<const AdapterTable> TableSlots::TakeSized() {
  return std::move(ThisThreadsTable(*state_).sized);
}

void TableSlots::KeepSized() {
  ThreadTable& mine = ThisThreadsTable(*state_);
  mine.sized = mine.table;
}

// fork: hold every lock across it, the mutex first (as an update takes
// them), so that no update is half done and the child finds each lock free:
// a lock that another thread held at the fork would stay taken in the
// child for ever. The child drops its parent's copies.
void TableSlots::BeforeFork() {
  state_->mutex.lock();
  for (Slot& slot : state_->slots) slot.table_mutex.lock();
}

void TableSlots::AfterForkInParent() {
  for (Slot& slot : state_->slots) slot.table_mutex.unlock();
  state_->mutex.unlock();
}

void TableSlots::AfterForkInChild() {
  state_->forked = true;
  AfterForkInParent();
}

}  // namespace vornix::adapters
