// 64-bit MSVC members take the object in RCX and the argument in RDX and
// return in RAX, as plain functions do; the caller always cleans up, so the
// stack cannot shift.
#include "msvc_calls.h"

namespace vornix::wine_test {

ThiscallOutcome CallThiscall(void* function, void* self) {
  auto member = reinterpret_cast<void* (*)(void*)>(function);
  return {member(self), 0};
}

ThiscallOutcome CallThiscall(void* function, void* self, const void* argument) {
  auto member = reinterpret_cast<void* (*)(void*, const void*)>(function);
  return {member(self, argument), 0};
}

}  // namespace vornix::wine_test
