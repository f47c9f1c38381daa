// Releases a call's resources on every way out: on return, and when a
// hardware fault raised inside the call travels on to the host (64-bit
// Windows).
//
// 64-bit Windows has no chain of registration records: the dispatcher finds
// each frame's handlers in the function table (.pdata/.xdata). The guard's
// constructor, inlined into the function that holds it, registers
// VornixReleaseGuardUnwind as that function's unwind handler. When the
// host's handler unwinds past the frame, the dispatcher calls ours, which
// finds the guard's record inside the frame and releases. It never catches
// anything and is never called on the first pass, so the fault reaches the
// host unchanged. On a normal exit the destructor releases. Either way the
// record is claimed first, so the release runs once.
//
// A function holds at most one guard in this library; where there are more,
// they are released in the order the frame holds them.
#pragma once

#include <cstdint>

namespace vornix {

namespace win64 {

// A guard as its frame holds it: the mark and the address of the record
// itself, which together tell a live record from other bytes of the frame,
// then what to release.
struct GuardRecord {
  uint64_t mark;
  GuardRecord* self;
  void (*release)(void* state);
  void* state;
};

inline constexpr uint64_t kGuardMark = 0x64726175476E7256;  // "VrnGuard"

// True for the one caller that finds the record live; it is dead afterwards.
inline bool ClaimGuard(GuardRecord& record) {
  volatile uint64_t& mark = record.mark;
  if (mark != kGuardMark) return false;
  mark = 0;
  return true;
}

}  // namespace win64

class ReleaseGuard {
 public:
  using Release = void (*)(void* state);

  // Always inlined: the handler belongs to the function that holds the guard.
  // The asm takes the record's address, so the record is in the frame, filled
  // in, before any code that it guards.
  __attribute__((always_inline)) ReleaseGuard(Release release, void* state)
      : record_{win64::kGuardMark, &record_, release, state} {
    asm volatile(".seh_handler VornixReleaseGuardUnwind, @unwind" : : "r"(&record_) : "memory");
  }
  ReleaseGuard(const ReleaseGuard&) = delete;
  ReleaseGuard& operator=(const ReleaseGuard&) = delete;
  ~ReleaseGuard() {
    if (win64::ClaimGuard(record_)) record_.release(record_.state);
  }

 private:
  win64::GuardRecord record_;
};

}  // namespace vornix
