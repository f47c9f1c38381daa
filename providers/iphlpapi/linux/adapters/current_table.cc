#include "current_table.h"

#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <new>

#include "live_snapshot.h"
#include "namespace_key.h"
#include "table_slots.h"

namespace vornix::adapters {
namespace {

// Made at the first call that can have them, and never destroyed: threads
// may still call while the process exits. No lock guards the making: a
// child forked meanwhile would find it held for ever.
std::atomic<TableSlots*> the_slots{nullptr};
// The slots whose lock the fork's prepare handler took (null: none yet).
TableSlots* held_for_fork = nullptr;
std::atomic<bool> fork_handlers{false};

void BeforeFork() {
  held_for_fork = the_slots.load(std::memory_order_acquire);
  if (held_for_fork != nullptr) held_for_fork->BeforeFork();
}
void AfterForkInParent() {
  if (held_for_fork != nullptr) held_for_fork->AfterForkInParent();
}
// Slots made by another thread after the prepare handler ran may have
// been in use, their lock held, at the fork: the child lets go of them
// (unused, never destroyed) and makes its own.
void AfterForkInChild() {
  if (held_for_fork != nullptr) held_for_fork->AfterForkInChild();
  if (the_slots.load(std::memory_order_acquire) != held_for_fork) the_slots.store(nullptr);
}

// At load, before any call: the handlers that keep a child from finding a
// lock its parent's threads held. Without them no table is kept.
[[gnu::constructor]] void RegisterForkHandlers() {
  fork_handlers.store(pthread_atfork(BeforeFork, AfterForkInParent, AfterForkInChild) == 0);
}

// Null while they cannot be made (no fork handlers, or memory ran out):
// the caller then takes the per-call path, and a later call tries again.
TableSlots* TheSlots() {
  if (TableSlots* slots = the_slots.load(std::memory_order_acquire)) return slots;
  if (!fork_handlers.load()) return nullptr;
  TableSlots* made = nullptr;
  try {
    made = new TableSlots([] { return std::make_unique<LiveSnapshot>(); }, CallingThreadNamespace);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  TableSlots* expected = nullptr;
  if (the_slots.compare_exchange_strong(expected, made, std::memory_order_acq_rel)) return made;
  delete made;  // another thread's came first
  return expected;
}

}  // namespace

TableRef CurrentAdapterTable(int* error) {
  TableSlots* slots = TheSlots();
  if (slots == nullptr) {
    *error = ENOMEM;
    return TableRef();
  }
  return slots->Current(error);
}

TableRef TakeSizedTable() {
  TableSlots* slots = the_slots.load(std::memory_order_acquire);
  return slots != nullptr ? slots->TakeSized() : TableRef();
}

void KeepSizedTable(const TableRef& table) {
  if (TableSlots* slots = TheSlots()) slots->KeepSized(table);
}

}  // namespace vornix::adapters
