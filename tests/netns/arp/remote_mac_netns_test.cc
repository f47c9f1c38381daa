// GetReMoteIPMAC of the real libVornixDllFun.so, loaded by name, with the
// real provider beside it, and vornix-info arp, in namespaces that each test
// creates: near (10.61.0.1) and far (10.61.0.2, MAC 02:61:00:00:00:02)
// joined by a veth pair.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>

#include "VornixDllFun.h"
#include "netns.h"

namespace {

using vornix::test::CanCreateNamespaces;
using vornix::test::ConnectVeth;
using vornix::test::Netns;
using vornix::test::ShOutput;

const unsigned char kFarMac[6] = {0x02, 0x61, 0x00, 0x00, 0x00, 0x02};
constexpr unsigned char kUntouched = 0xee;

// The address in network order: its first octet in the lowest-addressed byte.
uint32_t NetworkOrder(unsigned char a, unsigned char b, unsigned char c, unsigned char d) {
  const unsigned char bytes[4] = {a, b, c, d};
  uint32_t address;
  std::memcpy(&address, bytes, sizeof address);
  return address;
}

struct Result {
  int returned = -1;
  unsigned char mac[6];
  double seconds = 0;
};

class RemoteMacTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!CanCreateNamespaces()) GTEST_SKIP() << "needs root and iproute2";
    module_ = dlopen("libVornixDllFun.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module_, nullptr) << dlerror();
    get_remote_ip_mac_ = reinterpret_cast<GetReMoteIPMACFn>(dlsym(module_, "GetReMoteIPMAC"));
    ASSERT_NE(get_remote_ip_mac_, nullptr);
    near_ = std::make_unique<Netns>("rmacn");
    far_ = std::make_unique<Netns>("rmacf");
    ASSERT_TRUE(near_->ok() && far_->ok());
    ASSERT_TRUE(ConnectVeth(*near_, "arp0", "02:61:00:00:00:01", "10.61.0.1/24", *far_, "arp1",
                            "02:61:00:00:00:02", "10.61.0.2/24"));
  }
  void TearDown() override {
    if (module_ != nullptr) dlclose(module_);
  }

  Result Resolve(uint32_t address) const {
    return near_->Run([&] {
      Result result;
      std::memset(result.mac, kUntouched, sizeof result.mac);
      auto start = std::chrono::steady_clock::now();
      result.returned = get_remote_ip_mac_(address, result.mac);
      result.seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      return result;
    });
  }

  // vornix-info's output and exit status, run inside near.
  std::string RunTool(const std::string& address) const {
    return ShOutput("ip netns exec " + near_->name() + " " VORNIX_INFO_PATH " arp " + address +
                    " 2>&1; echo exit=$?");
  }

  void* module_ = nullptr;
  GetReMoteIPMACFn get_remote_ip_mac_ = nullptr;
  std::unique_ptr<Netns> near_, far_;
};

TEST_F(RemoteMacTest, GivesThePeersMac) {
  Result result = Resolve(NetworkOrder(10, 61, 0, 2));
  EXPECT_EQ(result.returned, 1);
  EXPECT_EQ(0, std::memcmp(result.mac, kFarMac, 6));
}

TEST_F(RemoteMacTest, NobodyAnsweringGivesZeroAndLeavesMacAlone) {
  Result result = Resolve(NetworkOrder(10, 61, 0, 9));
  EXPECT_EQ(result.returned, 0);
  for (unsigned char byte : result.mac) EXPECT_EQ(byte, kUntouched);
  EXPECT_LT(result.seconds, 8.0);  // the kernel's 3 s of retries, and room for a loaded machine
}

TEST_F(RemoteMacTest, AddressInHostOrderAsksForAnotherHost) {
  // 10.61.0.2 as a number (0x0A3D0002) is the host 2.0.61.10: not on any
  // link of near, so no answer, and no waiting for one.
  Result result = Resolve(0x0A3D0002u);
  EXPECT_EQ(result.returned, 0);
  for (unsigned char byte : result.mac) EXPECT_EQ(byte, kUntouched);
  EXPECT_LT(result.seconds, 1.5);  // no retry budget was spent
}

TEST_F(RemoteMacTest, ToolPrintsThePeersMac) {
  EXPECT_EQ(RunTool("10.61.0.2"), "02-61-00-00-00-02\nexit=0\n");
}

// Off-link addresses are never asked, so the tool must not claim that
// nobody answered there.
TEST_F(RemoteMacTest, ToolSaysWhyThereIsNoAnswer) {
  struct Case {
    const char* address;
    const char* says;
  } cases[] = {
      {"10.61.0.9", "10.61.0.9: nobody answered on "},
      {"10.62.0.9", "10.62.0.9: on no adapter's subnet, so no ARP request was sent\n"},
  };
  for (const Case& c : cases) {
    std::string output = RunTool(c.address);
    EXPECT_EQ(output.rfind(c.says, 0), 0u) << output;
    EXPECT_NE(output.find("exit=1\n"), std::string::npos) << output;
  }
}

}  // namespace
