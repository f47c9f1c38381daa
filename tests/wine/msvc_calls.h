// Calls through pointers of the shape an MSVC-built host uses for class
// members. 32-bit: thiscall, the object in ECX, the result in EAX, the
// callee pops its stack arguments. 64-bit: the object in RCX, the result in
// RAX (msvc_calls_x64.cc).
#pragma once

#include <cstdint>

namespace vornix::wine_test {

struct ThiscallOutcome {
  void* eax;
  intptr_t stack_shift;  // the stack pointer after the call minus before it
};

// A member without arguments (the constructor).
ThiscallOutcome CallThiscall(void* function, void* self);

// A member with one pointer argument (operator=).
ThiscallOutcome CallThiscall(void* function, void* self, const void* argument);

}  // namespace vornix::wine_test
