// The Windows ReleaseGuard against a host that catches a fault raised
// inside the guarded scope and unwinds with RtlUnwind.
#include "release_guard.h"

#include <windows.h>

#include <string>

#include "gtest/gtest.h"
#include "seh_host.h"

namespace vornix::wine_test {
namespace {

struct Scope {
  std::string log;  // one letter per release, in order
  volatile int* target = nullptr;
};

void ReleaseInner(void* state) {
  static_cast<Scope*>(state)->log += 'i';
}
void ReleaseOuter(void* state) {
  static_cast<Scope*>(state)->log += 'o';
}

__attribute__((noinline)) void GuardedWrite(void* state) {
  auto* scope = static_cast<Scope*>(state);
  ReleaseGuard guard(&ReleaseInner, scope);
  *scope->target = 1;
}

__attribute__((noinline)) void NestedGuardedWrite(void* state) {
  auto* scope = static_cast<Scope*>(state);
  ReleaseGuard outer(&ReleaseOuter, scope);
  GuardedWrite(scope);
}

__attribute__((noinline)) void GuardedRaise(void* state) {
  ReleaseGuard guard(&ReleaseInner, state);
  ULONG_PTR parameters[2] = {0x1234, 0x5678};
  RaiseException(0xE0001234, 0, 2, parameters);
}

TEST(ReleaseGuard, ReleasesOnceOnNormalExitAndRestoresTheChain) {
  int dummy = 0;
  Scope scope;
  scope.target = &dummy;
  void* before = CurrentRegistration();
  FaultReport report = RunCatchingFaults(&NestedGuardedWrite, &scope);
  EXPECT_FALSE(report.faulted);
  EXPECT_EQ(scope.log, "io");
  EXPECT_EQ(dummy, 1);
  EXPECT_EQ(CurrentRegistration(), before);
}

TEST(ReleaseGuard, ReleasesOnceWhenAFaultUnwindsThroughIt) {
  Scope scope;
  scope.target = FaultingAddress();
  void* before = CurrentRegistration();
  FaultReport report = RunCatchingFaults(&GuardedWrite, &scope);
  ASSERT_TRUE(report.faulted);
  EXPECT_EQ(report.code, kAccessViolation);
  EXPECT_EQ(report.parameters[0], 1u);  // a write
  EXPECT_EQ(report.parameters[1], reinterpret_cast<uintptr_t>(FaultingAddress()));
  EXPECT_EQ(scope.log, "i");
  EXPECT_EQ(CurrentRegistration(), before);
}

TEST(ReleaseGuard, NestedGuardsReleaseInnermostFirst) {
  Scope scope;
  scope.target = FaultingAddress();
  FaultReport report = RunCatchingFaults(&NestedGuardedWrite, &scope);
  ASSERT_TRUE(report.faulted);
  EXPECT_EQ(scope.log, "io");
}

TEST(ReleaseGuard, PassesASoftwareExceptionOnUnchanged) {
  Scope scope;
  FaultReport report = RunCatchingFaults(&GuardedRaise, &scope);
  ASSERT_TRUE(report.faulted);
  EXPECT_EQ(report.code, 0xE0001234u);
  EXPECT_EQ(report.flags, 0u);  // the host saw the first pass, not an unwind
  ASSERT_EQ(report.parameter_count, 2u);
  EXPECT_EQ(report.parameters[0], 0x1234u);
  EXPECT_EQ(report.parameters[1], 0x5678u);
  EXPECT_EQ(scope.log, "i");
}

}  // namespace
}  // namespace vornix::wine_test
