// The unwind handler that ReleaseGuard registers on 64-bit Windows.
#include <windows.h>

#include <cstdint>

#include "release_guard_x64.h"

namespace vornix::win64 {
namespace {

// The bytes of the frame that the dispatcher is unwinding: from its stack
// pointer to its caller's, which the function table gives.
struct FrameBounds {
  uintptr_t low;
  uintptr_t high;
};

FrameBounds BoundsOf(const DISPATCHER_CONTEXT& dispatcher) {
  CONTEXT caller = *dispatcher.ContextRecord;
  void* handler_data = nullptr;
  DWORD64 establisher = 0;
  RtlVirtualUnwind(UNW_FLAG_NHANDLER, dispatcher.ImageBase, dispatcher.ControlPc,
                   dispatcher.FunctionEntry, &caller, &handler_data, &establisher, nullptr);
  return {dispatcher.ContextRecord->Rsp, caller.Rsp};
}

void ReleaseGuardsIn(FrameBounds frame) {
  constexpr uintptr_t kAlign = alignof(GuardRecord);
  uintptr_t first = (frame.low + kAlign - 1) & ~(kAlign - 1);
  for (uintptr_t at = first; at + sizeof(GuardRecord) <= frame.high; at += kAlign) {
    auto* record = reinterpret_cast<GuardRecord*>(at);
    if (record->self != record || !ClaimGuard(*record)) continue;
    record->release(record->state);
  }
}

}  // namespace
}  // namespace vornix::win64

// Called only while a frame that holds a guard is unwound.
extern "C" EXCEPTION_DISPOSITION VornixReleaseGuardUnwind(EXCEPTION_RECORD*, void*, CONTEXT*,
                                                          DISPATCHER_CONTEXT* dispatcher) {
  vornix::win64::ReleaseGuardsIn(vornix::win64::BoundsOf(*dispatcher));
  return ExceptionContinueSearch;
}
