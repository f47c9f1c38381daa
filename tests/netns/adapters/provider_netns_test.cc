// libiphlpapi.so's GetAdaptersInfo, loaded by name, in namespaces made here.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

#include "adapter_chain.h"
#include "fixture_links.h"
#include "ip_json.h"
#include "netns.h"
#include "sysfs_link.h"
#include "vornix/iphlpapi.h"

namespace vornix::test {
namespace {

class ProviderInNamespace : public ::testing::Test {
 protected:
  // A skip or a fatal failure here keeps the test body from running, so the tests may call get_
  // without a null check.
  void SetUp() override {
    if (!CanCreateNamespaces()) GTEST_SKIP() << "needs root and iproute2";
    get_ = LoadedProvider();
    ASSERT_NE(get_, nullptr) << dlerror();
  }

  // A namespace holding the links of fixture_links.h.
  static bool BuildFixture(const Netns& netns) {
    if (!netns.ok()) return false;
    // Stops at the first command that fails, so true means that every command of the fixture
    // succeeded.
    for (const char* command : kFixtureSetup) {
      if (netns.Exec(command) != 0) return false;
    }
    return true;
  }

  // The expected side of the comparisons. An answer that cannot be read fails the test but does
  // not end it: ASSERT needs a function that returns void, and this one returns the links.
  std::vector<IpLinkJson> IpAddr(const Netns& netns) {
    bool ok = false;
    std::vector<IpLinkJson> links = ParseIpAddrJson(netns.ExecOutput("ip -j addr"), &ok);
    EXPECT_TRUE(ok);
    return links;
  }

  GetAdaptersInfoFn get_ = nullptr;
};

TEST_F(ProviderInNamespace, ListsTheLinksAsTheKernelReportsThem) {
  Netns netns("adl");
  ASSERT_TRUE(BuildFixture(netns));
  Fetched got = netns.Run([&] { return FetchAdapters(get_); });
  ASSERT_EQ(got.query, uint32_t{VORNIX_ERROR_BUFFER_OVERFLOW});
  ASSERT_EQ(got.fetch, uint32_t{VORNIX_NO_ERROR});
  EXPECT_EQ(Summaries(got.adapters), Summaries(ExpectedAdapters(IpAddr(netns))));
  for (const SeenAdapter& adapter : got.adapters) {
    bool tun = adapter.name == "tun0";
    EXPECT_EQ(adapter.type,
              tun ? uint32_t{VORNIX_IF_TYPE_OTHER} : uint32_t{VORNIX_IF_TYPE_ETHERNET})
        << adapter.name;
    EXPECT_EQ(adapter.description, tun ? "tun" : "veth") << adapter.name;
  }
}

// One call of the size protocol. The needed size is known only at run time, so a case gives its
// distance from it; INT32_MIN is a marker for a size of zero and is never added.
struct SizeCase {
  const char* what;
  bool with_buffer;
  int64_t size_change;  // from the needed size
  uint32_t result;
};

const SizeCase kSizeCases[] = {
    {"no buffer, size enough", false, 0, VORNIX_ERROR_BUFFER_OVERFLOW},
    {"no buffer, size zero", false, INT32_MIN, VORNIX_ERROR_BUFFER_OVERFLOW},
    {"one byte short", true, -1, VORNIX_ERROR_BUFFER_OVERFLOW},
    {"zero size with a buffer", true, INT32_MIN, VORNIX_ERROR_BUFFER_OVERFLOW},
    {"exact size", true, 0, VORNIX_NO_ERROR},
    {"room to spare", true, 100, VORNIX_NO_ERROR},
};

TEST_F(ProviderInNamespace, SizeProtocol) {
  Netns netns("ads");
  ASSERT_TRUE(BuildFixture(netns));
  netns.Run([&] {
    uint32_t needed = 0;
    ASSERT_EQ(get_(nullptr, &needed), uint32_t{VORNIX_ERROR_BUFFER_OVERFLOW});
    ASSERT_GT(needed, sizeof(IP_ADAPTER_INFO));
    for (const SizeCase& c : kSizeCases) {
      // Filled afresh for each case, so that no case sees what an earlier one wrote. The 200 spare
      // bytes cover the case that offers 100 more than needed and keep storage[needed] inside the
      // vector.
      std::vector<char> storage(needed + 200, '\x5a');
      // The sum is made in 64 bits, so a negative change works: with 3000 needed, -1 gives 2999.
      uint32_t size =
          c.size_change == INT32_MIN ? 0 : static_cast<uint32_t>(needed + c.size_change);
      auto* buffer = c.with_buffer ? reinterpret_cast<IP_ADAPTER_INFO*>(storage.data()) : nullptr;
      uint32_t given = size;
      EXPECT_EQ(get_(buffer, &size), c.result) << c.what;
      // A successful call leaves the size as given, even when it was larger: with 3000 needed,
      // 3100 stays 3100. A refused call puts the needed size there, so 2999 and 0 both become
      // 3000.
      EXPECT_EQ(size, c.result == VORNIX_NO_ERROR ? given : needed) << c.what;
      // Nothing lands past what the list needs.
      EXPECT_EQ(storage[needed], '\x5a') << c.what;
    }
    // Without a size pointer the call is refused as invalid, whether or not there is a buffer.
    EXPECT_EQ(get_(nullptr, nullptr), uint32_t{VORNIX_ERROR_INVALID_PARAMETER});
    std::vector<char> storage(needed);
    EXPECT_EQ(get_(reinterpret_cast<IP_ADAPTER_INFO*>(storage.data()), nullptr),
              uint32_t{VORNIX_ERROR_INVALID_PARAMETER});
  });
}

TEST_F(ProviderInNamespace, NoAdapterWhenOnlyLoopbackAndDownLinks) {
  Netns netns("adn");
  ASSERT_TRUE(netns.ok());
  ASSERT_EQ(netns.Exec("ip link add vd1 type veth peer name vd2"), 0);  // both left down
  // The address makes sure that vd1 is left out for being down, not for having no address.
  ASSERT_EQ(netns.Exec("ip addr add 10.3.0.1/24 dev vd1"), 0);
  netns.Run([&] {
    uint32_t size = 0;
    EXPECT_EQ(get_(nullptr, &size), uint32_t{VORNIX_ERROR_NO_DATA});
    // Room for one whole record, so that NO_DATA cannot be mistaken for a complaint about the
    // size.
    IP_ADAPTER_INFO record;
    size = sizeof record;
    EXPECT_EQ(get_(&record, &size), uint32_t{VORNIX_ERROR_NO_DATA});
  });
}

// Inside a namespace, /sys/class/net still shows this process's own links:
// a link named like a host device, even with its ifindex, keeps its own
// type and description.
TEST_F(ProviderInNamespace, HostDeviceOfTheSameNameIsNotBorrowed) {
  // Takes the first link that has a device entry in sysfs. The newline is stripped because the
  // name goes into a path and into ip commands.
  std::string host = ShOutput(
      "for d in /sys/class/net/*; do [ -e $d/device ] && basename $d && break; done | tr -d '\\n'");
  if (host.empty()) GTEST_SKIP() << "no hardware link on this host";
  std::ifstream index_file("/sys/class/net/" + host + "/ifindex");
  int index = 0;
  index_file >> index;
  Netns netns("adh");
  ASSERT_TRUE(netns.ok());
  // Name and ifindex both equal the host device's, so only the hardware address can tell the two
  // links apart.
  ASSERT_EQ(netns.Exec("ip link add " + host + " index " + std::to_string(index) +
                       " address 02:00:00:00:07:01 type veth peer name hp0"),
            0);
  // The peer hp0 stays down, so exactly one adapter is expected.
  ASSERT_EQ(netns.Exec("ip link set " + host + " up"), 0);
  Fetched got = netns.Run([&] { return FetchAdapters(get_); });
  ASSERT_EQ(got.adapters.size(), 1u);
  EXPECT_EQ(got.adapters[0].name, host);
  EXPECT_EQ(got.adapters[0].index, static_cast<uint32_t>(index));
  EXPECT_EQ(got.adapters[0].type, uint32_t{VORNIX_IF_TYPE_ETHERNET});
  EXPECT_EQ(got.adapters[0].description, "veth");
}

TEST_F(ProviderInNamespace, ConcurrentCallsAgree) {
  Netns netns("adc");
  ASSERT_TRUE(BuildFixture(netns));
  std::vector<std::vector<std::string>> seen(4);
  netns.Run([&] {
    std::vector<std::thread> threads;  // new threads start in this thread's namespace
    for (auto& mine : seen) {
      // Each thread writes only its own element of seen, which is sized beforehand and never
      // grows, so no lock is needed. Capturing mine by reference binds to that element, not to the
      // loop variable.
      threads.emplace_back([&] {
        // Every fetch of a thread must give its first list again.
        for (int i = 0; i < 25; ++i) {
          std::vector<std::string> now = Summaries(FetchAdapters(get_).adapters);
          if (i == 0) {
            mine = now;
          } else if (now != mine) {
            // A marker that no real list equals, kept for the checks after the join.
            mine = {"differs"};
            break;
          }
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
  });
  for (const auto& mine : seen) EXPECT_EQ(mine, seen[0]);
  // Also catches the case where all four threads hold the marker: they would agree with each
  // other, but with one entry instead of four.
  EXPECT_EQ(seen[0].size(), 4u);
}

// vornix-info adapters --json shows the provider's list of the namespace.
TEST_F(ProviderInNamespace, ToolListsTheNamespaceAdapters) {
  Netns netns("adt");
  ASSERT_TRUE(BuildFixture(netns));
  // The tool runs as a process of its own inside the namespace, and its output is compared byte
  // for byte, so order, spaces and separators all count.
  std::string shown = netns.ExecOutput(std::string(VORNIX_INFO_TOOL) + " adapters --json");
  std::string expected = "[";
  for (const SeenAdapter& adapter : ExpectedAdapters(IpAddr(netns))) {
    std::string mac = adapter.mac;
    // The tool prints hyphens where the expected records have colons: 02:00 becomes 02-00.
    std::replace(mac.begin(), mac.end(), ':', '-');
    // Only the opening bracket is there before the first adapter, a length of 1, so the comma
    // starts with the second.
    expected += std::string(expected.size() > 1 ? ", " : "") +
                "{\"index\": " + std::to_string(adapter.index) +
                ", \"type\": " + (adapter.name == "tun0" ? "1" : "6") + ", \"mac\": \"" + mac +
                "\", \"addresses\": [";
    for (size_t i = 0; i < adapter.addresses.size(); ++i) {
      expected += std::string(i ? ", " : "") + "{\"ip\": \"" + adapter.addresses[i].first +
                  "\", \"mask\": \"" + adapter.addresses[i].second + "\"}";
    }
    expected += "], \"name\": \"" + adapter.name + "\", \"description\": \"" +
                (adapter.name == "tun0" ? "tun" : "veth") + "\"}";
  }
  EXPECT_EQ(shown, expected + "]\n");
}

// The sysfs check on its own, with loopback, which every namespace has.
TEST(SysfsLookup, TakesOnlyTheSameDevice) {
  // A plain TEST, without the fixture's skip: it makes no namespace and so needs no root. Loopback
  // has ifindex 1 and a hardware address of six zero bytes.
  adapters::LinkRecord lo;
  std::strcpy(lo.name, "lo");
  lo.index = 1;
  lo.address_length = 6;
  EXPECT_TRUE(adapters::SysfsShowsLink(lo));
  // Each variant is a copy of lo with one field changed, so a failure points to the index, the
  // address or the name.
  adapters::LinkRecord other_index = lo;
  other_index.index = 2;
  EXPECT_FALSE(adapters::SysfsShowsLink(other_index));
  adapters::LinkRecord other_address = lo;
  // The last of the six bytes, so a comparison that stops early would not pass.
  other_address.address[5] = 1;
  EXPECT_FALSE(adapters::SysfsShowsLink(other_address));
  adapters::LinkRecord missing = lo;
  std::strcpy(missing.name, "nosuchlink0");
  EXPECT_FALSE(adapters::SysfsShowsLink(missing));
  EXPECT_FALSE(adapters::SysfsLinkIsWireless(lo));
}

}  // namespace
}  // namespace vornix::test
