// The Windows ReleaseGuard against a host that catches a fault raised
// inside the guarded scope and unwinds, with the guarded code built at
// every optimisation level.
#include <string>

#include "gtest/gtest.h"
#include "guarded_calls.h"
#include "seh_host.h"

namespace vornix::wine_test {
namespace {

struct Scope {
  std::string log;  // one letter per release, in order
  int dummy = 0;
};

void ReleaseInner(void* state) {
  static_cast<Scope*>(state)->log += 'i';
}
void ReleaseOuter(void* state) {
  static_cast<Scope*>(state)->log += 'o';
}

class ReleaseGuard : public ::testing::TestWithParam<const GuardedCalls*> {
 protected:
  // The guarded code writes to target: the scope's own int, or a faulting
  // address.
  GuardedScope Guarded(volatile int* target) {
    return {&ReleaseInner, &ReleaseOuter, &scope_, target};
  }
  const GuardedCalls& Calls() { return *GetParam(); }
  Scope scope_;
};

TEST_P(ReleaseGuard, ReleasesOnceOnNormalExitAndRestoresTheChain) {
  GuardedScope guarded = Guarded(&scope_.dummy);
  void* before = CurrentRegistration();
  FaultReport report = RunCatchingFaults(Calls().nested_write, &guarded);
  EXPECT_FALSE(report.faulted);
  EXPECT_EQ(scope_.log, "io");
  EXPECT_EQ(scope_.dummy, 1);
  EXPECT_EQ(CurrentRegistration(), before);
}

TEST_P(ReleaseGuard, ReleasesOnceWhenAFaultUnwindsThroughIt) {
  GuardedScope guarded = Guarded(FaultingAddress());
  void* before = CurrentRegistration();
  FaultReport report = RunCatchingFaults(Calls().write, &guarded);
  ASSERT_TRUE(report.faulted);
  EXPECT_EQ(report.code, kAccessViolation);
  EXPECT_EQ(report.parameters[0], 1u);  // a write
  EXPECT_EQ(report.parameters[1], reinterpret_cast<uintptr_t>(FaultingAddress()));
  EXPECT_EQ(scope_.log, "i");
  EXPECT_EQ(CurrentRegistration(), before);
}

TEST_P(ReleaseGuard, NestedGuardsReleaseInnermostFirst) {
  GuardedScope guarded = Guarded(FaultingAddress());
  FaultReport report = RunCatchingFaults(Calls().nested_write, &guarded);
  ASSERT_TRUE(report.faulted);
  EXPECT_EQ(scope_.log, "io");
}

TEST_P(ReleaseGuard, PassesASoftwareExceptionOnUnchanged) {
  GuardedScope guarded = Guarded(&scope_.dummy);
  FaultReport report = RunCatchingFaults(Calls().raise, &guarded);
  ASSERT_TRUE(report.faulted);
  EXPECT_EQ(report.code, 0xE0001234u);
  EXPECT_EQ(report.flags, 0u);  // the host saw the first pass, not an unwind
  ASSERT_EQ(report.parameter_count, 2u);
  EXPECT_EQ(report.parameters[0], 0x1234u);
  EXPECT_EQ(report.parameters[1], 0x5678u);
  EXPECT_EQ(scope_.log, "i");
}

INSTANTIATE_TEST_SUITE_P(Levels, ReleaseGuard,
                         ::testing::Values(&kGuardedCallsO0, &kGuardedCallsO1, &kGuardedCallsO2,
                                           &kGuardedCallsO3, &kGuardedCallsOs),
                         [](const ::testing::TestParamInfo<const GuardedCalls*>& param) {
                           return std::string(param.param->level);
                         });

}  // namespace
}  // namespace vornix::wine_test
