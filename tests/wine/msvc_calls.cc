#include "msvc_calls.h"

namespace vornix::wine_test {

// esi keeps the stack pointer across the call (callee-saved), so the shift
// can be measured and the stack is put back whatever the callee did.
ThiscallOutcome CallThiscall(void* function, void* self) {
  void* eax;
  intptr_t shift;
  asm volatile(
      "movl %%esp, %%esi\n\t"
      "call *%%edx\n\t"
      "movl %%esp, %%edi\n\t"
      "movl %%esi, %%esp\n\t"
      "subl %%esi, %%edi"
      : "=a"(eax), "=D"(shift), "+c"(self), "+d"(function)
      :
      : "esi", "memory", "cc");
  return {eax, shift};
}

ThiscallOutcome CallThiscall(void* function, void* self, const void* argument) {
  void* eax;
  intptr_t shift;
  asm volatile(
      "movl %%esp, %%esi\n\t"
      "pushl %%ebx\n\t"
      "call *%%edx\n\t"
      "movl %%esp, %%edi\n\t"
      "movl %%esi, %%esp\n\t"
      "subl %%esi, %%edi"
      : "=a"(eax), "=D"(shift), "+c"(self), "+d"(function)
      : "b"(argument)
      : "esi", "memory", "cc");
  return {eax, shift};
}

}  // namespace vornix::wine_test
