// The exports through the real module and the real providers, against links
// of a network namespace that the test creates.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "VornixDllFun.h"
#include "netns.h"

namespace {

using vornix::test::Netns;

// Owns one dlopen reference and gives it back on destruction, so a pointer from Get must not be
// called once the Module is gone.
struct Module {
  void* handle = dlopen("libVornixDllFun.so", RTLD_NOW | RTLD_LOCAL);
  template <typename F>
  F Get(const char* name) const {
    // Neither the handle nor the symbol is checked here: SetUp must have found handle non-null,
    // and F must match the export's real signature, which the cast takes on faith.
    return reinterpret_cast<F>(dlsym(handle, name));
  }
  ~Module() {
    if (handle != nullptr) dlclose(handle);
  }
};

using MacBytes = std::array<unsigned char, 8>;

// Six bytes of MAC and two spare ones, which let a test see a write past the sixth.
constexpr MacBytes kMacA = {0x02, 0x00, 0x5e, 0x10, 0x00, 0x01, 0, 0};
constexpr MacBytes kMacB = {0x02, 0x00, 0x5e, 0x10, 0x00, 0x02, 0, 0};

// One namespace with three links: ex0 with two addresses, ex1 with none,
// and ex2 administratively down; each joined to a peer namespace.
class ExportsInNamespace : public testing::Test {
 protected:
  void SetUp() override {
    // The namespaces are members, constructed before this runs, so the skip has to come before
    // ok() is asserted; otherwise a machine without privileges would report a failure.
    if (!vornix::test::CanCreateNamespaces()) GTEST_SKIP() << "needs root and iproute2";
    ASSERT_TRUE(host_.ok() && peer_.ok());
    ASSERT_TRUE(vornix::test::ConnectVeth(host_, "ex0", "02:00:5e:10:00:01", "10.77.1.1/24", peer_,
                                          "pe0", "02:00:5e:20:00:01", "10.77.1.2/24"));
    // A different prefix length from the first address, so that a mask paired with the wrong
    // address shows up.
    ASSERT_EQ(host_.Exec("ip addr add 10.78.0.1/16 dev ex0"), 0);
    ASSERT_TRUE(vornix::test::ConnectVeth(host_, "ex1", "02:00:5e:10:00:02", "", peer_, "pe1",
                                          "02:00:5e:20:00:02", ""));
    ASSERT_TRUE(vornix::test::ConnectVeth(host_, "ex2", "02:00:5e:10:00:03", "10.79.0.1/24", peer_,
                                          "pe2", "02:00:5e:20:00:03", ""));
    // ex2 has an address by now, so its absence from the results comes from its link state and not
    // from a missing address.
    ASSERT_EQ(host_.Exec("ip link set ex2 down"), 0);
    ASSERT_NE(module_.handle, nullptr) << dlerror();
  }

  // Members are destroyed in reverse order: the module is unloaded before the namespaces go.
  Netns host_{"exh"};
  Netns peer_{"exp"};
  Module module_;
};

TEST_F(ExportsInNamespace, ListsTheEthernetLinksThatAreUp) {
  auto get_name_and_mac = module_.Get<int (*)(NameAndMACRecord*, int32_t*)>("GetNameAndMAC");
  auto [counted, filled, records] = host_.Run([&] {
    int32_t count = -1;
    // A null buffer asks for the count alone; the second call then fills a buffer of that size.
    // The counts start at -1, so a call that writes none cannot pass for one that found no links.
    get_name_and_mac(nullptr, &count);
    std::vector<NameAndMACRecord> out(count > 0 ? count : 0);
    std::memset(out.data(), 0, out.size() * sizeof(NameAndMACRecord));
    int32_t filled_count = -1;
    if (!out.empty()) get_name_and_mac(out.data(), &filled_count);
    return std::tuple{count, filled_count, out};
  });
  // These two must stop the test, because the records are indexed below and the vector may be
  // empty.
  ASSERT_EQ(counted, 2);
  ASSERT_EQ(filled, 2);
  EXPECT_STREQ(records[0].name, "ex0");
  EXPECT_EQ(0, std::memcmp(records[0].mac, kMacA.data(), 6));
  EXPECT_EQ(records[0].ip[0], 0x0A4D0101u);
  EXPECT_EQ(records[0].mask[0], 0xFFFFFF00u);
  EXPECT_EQ(records[0].ip[1], 0x0A4E0001u);
  EXPECT_EQ(records[0].mask[1], 0xFFFF0000u);
  // The buffer was zeroed beforehand, so this shows that no third address was stored.
  EXPECT_EQ(records[0].ip[2], 0u);
  EXPECT_STREQ(records[1].name, "ex1");
  EXPECT_EQ(0, std::memcmp(records[1].mac, kMacB.data(), 6));
  EXPECT_EQ(records[1].ip[0], 0u);  // "0.0.0.0": a link without IPv4 address
  EXPECT_EQ(records[1].mask[0], 0u);
}

TEST_F(ExportsInNamespace, FindsTheAdapterOfAnAddress) {
  auto get_ip_mac = module_.Get<int (*)(uint32_t, unsigned char*)>("GetIPMAC");
  struct Case {
    uint32_t address;
    int result;
    MacBytes mac;
  };
  constexpr MacBytes kUntouched = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
  MacBytes mac_a = kMacA, mac_b = kMacB;
  // The expected arrays carry the filler in their last two bytes, so comparing all eight also
  // checks the bounds of the write.
  mac_a[6] = mac_a[7] = mac_b[6] = mac_b[7] = 0xEE;  // only 6 bytes are written
  const Case cases[] = {
      {0x0A4D0101u, 1, mac_a},       // first address of ex0
      {0x0A4E0001u, 1, mac_a},       // its second address
      {0, 1, mac_a},                 // the first plain Ethernet adapter
      {0x0A4F0001u, 0, kUntouched},  // on a link that is down: not listed
      {0x0A4D0102u, 0, kUntouched},  // the peer's address is not local
  };
  for (const Case& c : cases) {
    auto [result, mac] = host_.Run([&] {
      MacBytes out = kUntouched;
      // Braced initializers are evaluated left to right, so out is copied after the call has
      // written to it.
      return std::pair{get_ip_mac(c.address, out.data()), out};
    });
    EXPECT_EQ(result, c.result) << std::hex << c.address;
    EXPECT_EQ(mac, c.mac) << std::hex << c.address;
  }
}

TEST_F(ExportsInNamespace, GivesTheSameIdentityOnEveryCall) {
  auto get_computer_id = module_.Get<int (*)(ComputerIDRecord*, unsigned char)>("GetComputerID");
  auto [first, second] = host_.Run([&] {
    ComputerIDRecord a, b;
    // The records are compared as raw bytes, padding included, so both must start out identical.
    std::memset(&a, 0, sizeof a);
    std::memset(&b, 0, sizeof b);
    int ra = get_computer_id(&a, 0x07);
    int rb = get_computer_id(&b, 0x07);
    EXPECT_EQ(ra, 1);
    EXPECT_EQ(rb, 1);
    auto bytes = [](const ComputerIDRecord& r) {
      auto* p = reinterpret_cast<const unsigned char*>(&r);
      return std::vector<unsigned char>(p, p + sizeof r);
    };
    return std::pair{bytes(a), bytes(b)};
  });
  EXPECT_EQ(first, second);
  // The byte at offset 4 repeats the second argument of the call.
  EXPECT_EQ(first[4], 0x07);
}

}  // namespace
