// Compiled once per level, with VORNIX_GUARD_LEVEL set to its name (O2); the
// functions of each copy are local to its object.
#include "guarded_calls.h"

#include <windows.h>

#include "release_guard.h"

#define VORNIX_JOIN2(a, b) a##b
#define VORNIX_JOIN(a, b) VORNIX_JOIN2(a, b)
#define VORNIX_TEXT2(a) #a
#define VORNIX_TEXT(a) VORNIX_TEXT2(a)

namespace vornix::wine_test {
namespace {

__attribute__((noinline)) void GuardedWrite(void* argument) {
  auto* scope = static_cast<GuardedScope*>(argument);
  ReleaseGuard guard(scope->release_inner, scope->state);
  *scope->target = 1;
}

__attribute__((noinline)) void NestedGuardedWrite(void* argument) {
  auto* scope = static_cast<GuardedScope*>(argument);
  ReleaseGuard outer(scope->release_outer, scope->state);
  GuardedWrite(scope);
}

__attribute__((noinline)) void GuardedRaise(void* argument) {
  auto* scope = static_cast<GuardedScope*>(argument);
  ReleaseGuard guard(scope->release_inner, scope->state);
  ULONG_PTR parameters[2] = {0x1234, 0x5678};
  RaiseException(0xE0001234, 0, 2, parameters);
}

}  // namespace

const GuardedCalls VORNIX_JOIN(kGuardedCalls, VORNIX_GUARD_LEVEL) = {
    VORNIX_TEXT(VORNIX_GUARD_LEVEL),
    &GuardedWrite,
    &NestedGuardedWrite,
    &GuardedRaise,
};

}  // namespace vornix::wine_test
