// A host that catches faults the way a 32-bit Windows program does: its own
// registration record at fs:[0], whose handler takes the fault on the first
// pass, unwinds every frame above it with RtlUnwind and resumes the host.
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

// The head of the registration chain at fs:[0].
void* CurrentRegistration();

// An address that faults on every access: the lowest page is never mapped.
inline volatile int* FaultingAddress() {
  return reinterpret_cast<volatile int*>(0x10);
}

inline constexpr uint32_t kAccessViolation = 0xC0000005;

}  // namespace vornix::wine_test
