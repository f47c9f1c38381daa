// Functions that hold ReleaseGuards, compiled at each optimisation level
// into the same test program (guarded_calls.cc), as the module's own code
// is: without exceptions, so no frame carries a C++ handler of its own.
#pragma once

namespace vornix::wine_test {

// What a guarded function releases and where it writes.
struct GuardedScope {
  void (*release_inner)(void* state);
  void (*release_outer)(void* state);
  void* state;
  volatile int* target;
};

struct GuardedCalls {
  const char* level;                  // the compiler's option, "O2"
  void (*write)(void* scope);         // one guard, then *target = 1
  void (*nested_write)(void* scope);  // an outer guard around write
  void (*raise)(void* scope);         // one guard, then a software exception
};

extern const GuardedCalls kGuardedCallsO0, kGuardedCallsO1, kGuardedCallsO2, kGuardedCallsO3,
    kGuardedCallsOs;

}  // namespace vornix::wine_test
