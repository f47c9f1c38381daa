#include "current_table.h"

#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <new>

#include "live_snapshot.h"
#include "namespace_key.h"
#include "table_slots.h"

namespace vornix::adapters {
namespace {

// Made at the first call that can have them, and never destroyed: threads
// may still call while the process exits.
std::atomic<TableSlots*> the_slots{nullptr};

void BeforeFork() {
  if (TableSlots* slots = the_slots.load(std::memory_order_acquire)) slots->BeforeFork();
}
void AfterForkInParent() {
  if (TableSlots* slots = the_slots.load(std::memory_order_acquire)) slots->AfterForkInParent();
}
void AfterForkInChild() {
  if (TableSlots* slots = the_slots.load(std::memory_order_acquire)) slots->AfterForkInChild();
}

// Null while they cannot be made (memory ran out): the caller then takes
// the per-call path, and a later call tries again.
TableSlots* TheSlots() {
  if (TableSlots* slots = the_slots.load(std::memory_order_acquire)) return slots;
  static std::mutex making;
  static bool fork_handlers = false;
  std::lock_guard<std::mutex> lock(making);
  if (TableSlots* slots = the_slots.load(std::memory_order_acquire)) return slots;
  if (!fork_handlers) {
    fork_handlers = pthread_atfork(BeforeFork, AfterForkInParent, AfterForkInChild) == 0;
    if (!fork_handlers) return nullptr;
  }
  TableSlots* slots = nullptr;
  try {
    slots = new TableSlots([] { return std::make_unique<LiveSnapshot>(); }, CallingThreadNamespace);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  the_slots.store(slots, std::memory_order_release);
  return slots;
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
