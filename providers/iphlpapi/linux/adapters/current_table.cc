#include "current_table.h"

#include <pthread.h>

#include "live_snapshot.h"
#include "namespace_key.h"
#include "table_slots.h"

namespace vornix::adapters {
namespace {

TableSlots& TheSlots();

void BeforeFork() {
  TheSlots().BeforeFork();
}
void AfterForkInParent() {
  TheSlots().AfterForkInParent();
}
void AfterForkInChild() {
  TheSlots().AfterForkInChild();
}

TableSlots& TheSlots() {
  // Never destroyed: threads may still call while the process exits.
  static TableSlots* slots = [] {
    auto* made =
        new TableSlots([] { return std::make_unique<LiveSnapshot>(); }, CallingThreadNamespace);
    pthread_atfork(BeforeFork, AfterForkInParent, AfterForkInChild);
    return made;
  }();
  return *slots;
}

}  // namespace

TableRef CurrentAdapterTable(int* error) {
  return TheSlots().Current(error);
}

TableRef TakeSizedTable() {
  return TheSlots().TakeSized();
}

void KeepSizedTable(const TableRef& table) {
  TheSlots().KeepSized(table);
}

}  // namespace vornix::adapters
