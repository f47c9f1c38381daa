// A host that catches faults the way a Windows program does and resumes:
// on 32-bit Windows its own registration record at fs:[0] (seh_host.cc), on
// 64-bit Windows a handler in its function's unwind information
// (seh_host_x64.cc). The handler takes the fault on the first pass, unwinds
// every frame above it and resumes the host.
#pragma once

#include <cstdint>

namespace vornix::wine_test {

struct FaultReport {
  bool faulted = false;
  uint32_t code = 0;
  uint32_t flags = 0;
  uint32_t parameter_count = 0;
  uintptr_t parameters[2] = {};  // access violations: 1 for a write, the address
};

// Runs body(argument); a fault inside it is reported instead of ending the
// process. The chain at fs:[0] is as before when this returns.
FaultReport RunCatchingFaults(void (*body)(void* argument), void* argument);

// The head of the registration chain at fs:[0]; null on 64-bit Windows,
// which has no such chain.
void* CurrentRegistration();

// An address that faults on every access: the lowest page is never mapped.
inline volatile int* FaultingAddress() {
  return reinterpret_cast<volatile int*>(0x10);
}

inline constexpr uint32_t kAccessViolation = 0xC0000005;

}  // namespace vornix::wine_test
