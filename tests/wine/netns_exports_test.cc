// Run by the netns test inside its namespace: the module's answers through
// Wine's own IP Helper for the adapters that test created. GetReMoteIPMAC
// is not asked here: Wine's SendARP is a stub that never resolves, so the
// export is tested under Wine against the stand-in iphlpapi.dll
// (fake_iphlpapi_test.cc), and its real ARP on Linux (tests/netns).
#include <windows.h>

#include <cstring>

#include "VornixDllFun.h"
#include "gtest/gtest.h"
#include "loaded_image.h"
#include "test_network.h"

namespace vornix::wine_test {
namespace {

class NetnsExports : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TestLocalAddress() || !TestPeerAddress()) GTEST_SKIP() << "VORNIX_TEST_* unset";
    module_ = LoadLibraryA("VornixDllFun.dll");
    ASSERT_NE(module_, nullptr);
    get_ip_mac_ = ExportOf<decltype(&GetIPMAC)>(module_, "GetIPMAC");
  }
  void TearDown() override {
    if (module_ != nullptr) FreeLibrary(module_);
  }
  HMODULE module_ = nullptr;
  decltype(&GetIPMAC) get_ip_mac_ = nullptr;
};

TEST_F(NetnsExports, LocalAddressGivesItsAdaptersMac) {
  unsigned char mac[8];
  std::memset(mac, 0xEE, sizeof mac);
  ASSERT_EQ(get_ip_mac_(*TestLocalAddress(), mac), 1);
  EXPECT_EQ(FormatMac(mac), TestLocalMac());
  EXPECT_EQ(mac[6], 0xEE);  // six bytes of an Ethernet address, no more
}

TEST_F(NetnsExports, AddressOfNoAdapterIsNotFoundAndLeavesTheBuffer) {
  unsigned char mac[8];
  std::memset(mac, 0xEE, sizeof mac);
  EXPECT_EQ(get_ip_mac_(*TestPeerAddress(), mac), 0);  // the neighbour's, not ours
  for (unsigned char byte : mac) EXPECT_EQ(byte, 0xEE);
}

}  // namespace
}  // namespace vornix::wine_test
