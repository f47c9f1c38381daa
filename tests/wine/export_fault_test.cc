// Faults inside the network exports reach the host unchanged, and the IP
// Helper library the call loaded is released exactly once on the way.
//
// The release is seen through the library's load count: with no reference
// of the host's own, the library must be gone after the fault (released);
// with one, it must stay until the host lets go (not released twice).
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "VornixDllFun.h"
#include "gtest/gtest.h"
#include "loaded_image.h"
#include "seh_host.h"
#include "test_network.h"

namespace vornix::wine_test {
namespace {

using Call = void (*)(HMODULE module, volatile int* bad);

struct FaultingCall {
  HMODULE module;
  Call call;
};

void RunCall(void* argument) {
  auto* call = static_cast<FaultingCall*>(argument);
  call->call(call->module, FaultingAddress());
}

void ListIntoBadCount(HMODULE module, volatile int* bad) {
  auto list = ExportOf<decltype(&GetNameAndMAC)>(module, "GetNameAndMAC");
  list(nullptr, const_cast<int32_t*>(reinterpret_cast<volatile int32_t*>(bad)));
}

void LocalMacIntoBadBuffer(HMODULE module, volatile int* bad) {
  auto get = ExportOf<decltype(&GetIPMAC)>(module, "GetIPMAC");
  get(*TestLocalAddress(),
      const_cast<unsigned char*>(reinterpret_cast<volatile unsigned char*>(bad)));
}

void RemoteMacIntoBadBuffer(HMODULE module, volatile int* bad) {
  auto get = ExportOf<decltype(&GetReMoteIPMAC)>(module, "GetReMoteIPMAC");
  get(NetworkOrder(*TestPeerAddress()),
      const_cast<unsigned char*>(reinterpret_cast<volatile unsigned char*>(bad)));
}

std::string ExportName(const ::testing::TestParamInfo<Call>& call) {
  const char* names[] = {"GetNameAndMAC", "GetIPMAC", "GetReMoteIPMAC"};
  return names[call.index];
}

class ExportFault : public ::testing::TestWithParam<Call> {
 protected:
  void SetUp() override {
    if (GetParam() != &ListIntoBadCount && (!TestLocalAddress() || !TestPeerAddress())) {
      GTEST_SKIP() << "needs the namespace of the netns test (VORNIX_TEST_* unset)";
    }
    if (GetParam() == &RemoteMacIntoBadBuffer && SendArpUnsupported()) {
      GTEST_SKIP() << "the system's SendARP is a stub (Wine): the output is never written";
    }
    module_ = LoadLibraryA("VornixDllFun.dll");
    ASSERT_NE(module_, nullptr);
    ASSERT_EQ(GetModuleHandleA("iphlpapi.dll"), nullptr) << "the test program holds IP Helper";
  }
  void TearDown() override {
    if (module_ != nullptr) FreeLibrary(module_);
  }
  void ExpectTheFaultUnchanged(const FaultReport& report) {
    ASSERT_TRUE(report.faulted);
    EXPECT_EQ(report.code, kAccessViolation);
    EXPECT_EQ(report.parameters[0], 1u);  // a write
    EXPECT_EQ(report.parameters[1], reinterpret_cast<uintptr_t>(FaultingAddress()));
  }
  HMODULE module_ = nullptr;
};

TEST_P(ExportFault, ReleasesTheLibraryAsTheFaultPasses) {
  FaultingCall call{module_, GetParam()};
  FaultReport report = RunCatchingFaults(&RunCall, &call);
  ExpectTheFaultUnchanged(report);
  EXPECT_EQ(GetModuleHandleA("iphlpapi.dll"), nullptr) << "not released";
}

TEST_P(ExportFault, ReleasesTheLibraryOnlyOnce) {
  HMODULE held = LoadLibraryExA("iphlpapi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  ASSERT_NE(held, nullptr);
  FaultingCall call{module_, GetParam()};
  FaultReport report = RunCatchingFaults(&RunCall, &call);
  ExpectTheFaultUnchanged(report);
  EXPECT_EQ(GetModuleHandleA("iphlpapi.dll"), held) << "released more than once";
  FreeLibrary(held);
  EXPECT_EQ(GetModuleHandleA("iphlpapi.dll"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(NetworkExports, ExportFault,
                         ::testing::Values(&ListIntoBadCount, &LocalMacIntoBadBuffer,
                                           &RemoteMacIntoBadBuffer),
                         ExportName);

// Where no lookup can succeed, the call fails cleanly: 0, the output as the
// caller left it, the library released.
TEST(RemoteMac, FailedLookupLeavesTheOutputAndReleasesTheLibrary) {
  if (!SendArpUnsupported()) GTEST_SKIP() << "the system's SendARP works here";
  HMODULE module = LoadLibraryA("VornixDllFun.dll");
  ASSERT_NE(module, nullptr);
  auto get = ExportOf<decltype(&GetReMoteIPMAC)>(module, "GetReMoteIPMAC");
  unsigned char mac[6];
  std::memset(mac, 0xEE, sizeof mac);
  EXPECT_EQ(get(NetworkOrder(0x7F000001), mac), 0);
  for (unsigned char byte : mac) EXPECT_EQ(byte, 0xEE);
  EXPECT_EQ(GetModuleHandleA("iphlpapi.dll"), nullptr);
  FreeLibrary(module);
}

}  // namespace
}  // namespace vornix::wine_test
