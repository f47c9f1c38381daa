// The message parsers and the list layout, on netlink dumps recorded from
// the namespace in fixture_links.h (see record_fixtures.cc).
#include <gtest/gtest.h>
#include <net/if.h>
#include <net/if_arp.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

#include "adapter_chain.h"
#include "adapter_records.h"
#include "ip_json.h"
#include "link_messages.h"
#include "netlink_message.h"
#include "netlink_socket.h"
#include "recording.h"
#include "sysfs_link.h"

namespace vornix::test {
namespace {

using namespace vornix::adapters;
using namespace vornix::rtnl;

// A file that cannot be opened reads as an empty string, so its absence shows only in what the
// caller makes of the text.
std::string ReadFixture(const std::string& name) {
  std::ifstream in(RecordingPath(name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The dump as the parser sees it, with the sequence number and port the
// recording socket used.
struct Dump {
  std::string bytes;
  uint32_t seq = 0;
  uint32_t portid = 0;
};

// A dump is a run of whole messages, so its datagrams joined read as one.
Dump LoadDump(const std::string& name) {
  Recording recording = LoadRecording(name);
  Dump dump{{}, recording.seq, recording.port};
  for (const std::vector<uint8_t>& datagram : recording.datagrams) {
    dump.bytes.append(datagram.begin(), datagram.end());
  }
  return dump;
}

class RecordedDump : public ::testing::Test {
 protected:
  void SetUp() override {
    links_ = LoadDump("adapter_links");
    addresses_ = LoadDump("adapter_addresses");
    bool ok = false;
    ip_ = ParseIpAddrJson(ReadFixture("adapter_ip_addr.json"), &ok);
    ASSERT_TRUE(ok && !links_.bytes.empty() && !addresses_.bytes.empty()) << "fixture missing";
    ASSERT_EQ(Parse(links_, ParseLinkDatagram, &snapshot_.links), rtnl::kReadDone);
    ASSERT_EQ(Parse(addresses_, ParseAddressDatagram, &snapshot_.addresses), rtnl::kReadDone);
  }

  // The dump is a run of whole datagrams: one parser call reads it all.
  using DatagramReader = int (*)(const void*, size_t, uint32_t, uint32_t, void*);
  static int Parse(Dump& dump, DatagramReader parse, void* records) {
    return parse(dump.bytes.data(), dump.bytes.size(), dump.seq, dump.portid, records);
  }

  // The pointer leads into snapshot_.links and holds only while that vector is unchanged. An
  // unknown name gives nullptr, so the tests that dereference the result at once count on the
  // recording holding that link.
  const LinkRecord* Link(const std::string& name) const {
    for (const LinkRecord& link : snapshot_.links) {
      if (name == link.name) return &link;
    }
    return nullptr;
  }

  // Runs the whole path from snapshot to finished list: plan, size, write, then read back through
  // the chain. Each adapter gets the same made-up facts, because these tests look at links and
  // addresses only.
  std::vector<SeenAdapter> WriteAndWalk(const NetworkSnapshot& snapshot) {
    AdapterPlan plan = PlanAdapters(snapshot);
    std::vector<AdapterFacts> facts(plan.adapters.size(), AdapterFacts{6, "described"});
    // The buffer is counted in whole IP_ADAPTER_INFO records, which keeps it aligned for them. The
    // division drops the part record taken by further addresses, and the + 1 makes room for it.
    // The walk is still given the exact byte count, not the rounded one.
    buffer_.assign(AdapterListBytes(plan) / sizeof(IP_ADAPTER_INFO) + 1, IP_ADAPTER_INFO{});
    size_t bytes = static_cast<size_t>(AdapterListBytes(plan));
    WriteAdapterList(plan, facts, buffer_.data());
    return WalkAdapterChain(buffer_.data(), bytes);
  }

  Dump links_, addresses_;
  std::vector<IpLinkJson> ip_;
  NetworkSnapshot snapshot_;
  std::vector<IP_ADAPTER_INFO> buffer_;
};

// Equal counts together with a match for each name that ip shows mean that the parser neither lost
// a link nor invented one. Hardware types and kinds are then checked against fixed values for a
// few links.
TEST_F(RecordedDump, LinksCarryWhatIpShows) {
  ASSERT_EQ(snapshot_.links.size(), ip_.size());
  for (const IpLinkJson& shown : ip_) {
    const LinkRecord* link = Link(shown.name);
    ASSERT_NE(link, nullptr) << shown.name;
    EXPECT_EQ(link->index, shown.index) << shown.name;
    EXPECT_EQ((link->flags & IFF_UP) != 0, shown.HasFlag("UP")) << shown.name;
    EXPECT_EQ(HardwareAddressText(*link), shown.address) << shown.name;
  }
  EXPECT_EQ(Link("lo")->hardware_type, ARPHRD_LOOPBACK);
  EXPECT_EQ(Link("vfive")->hardware_type, ARPHRD_ETHER);
  EXPECT_EQ(Link("tun0")->hardware_type, ARPHRD_NONE);
  EXPECT_STREQ(Link("vfive")->kind, "veth");
  EXPECT_STREQ(Link("tun0")->kind, "tun");
  EXPECT_STREQ(Link("lo")->kind, "");
}

// Both maps are keyed by interface index, so the order of links in the two sources does not
// matter, while the vectors compare element by element and do hold the order within a link. A link
// without an IPv4 address gets no key on either side.
TEST_F(RecordedDump, AddressesKeepTheKernelOrderOfEachLink) {
  std::map<uint32_t, std::vector<std::string>> parsed, shown;
  for (const AddressRecord& address : snapshot_.addresses) {
    char text[24];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u/%u", address.address[0], address.address[1],
                  address.address[2], address.address[3], address.prefix_length);
    parsed[address.index].push_back(text);
  }
  for (const IpLinkJson& link : ip_) {
    for (const IpAddressJson& inet : link.inet) {
      shown[link.index].push_back(inet.local + "/" + std::to_string(inet.prefixlen));
    }
  }
  EXPECT_EQ(parsed, shown);
}

// A link without an address still has its place in the list: vnone appears with address and mask
// 0.0.0.0. The masks follow from the prefix lengths, so a /30 reads 255.255.255.252.
TEST_F(RecordedDump, ListHoldsTheUpLinksWithEveryAddress) {
  std::vector<SeenAdapter> seen = WriteAndWalk(snapshot_);
  EXPECT_EQ(Summaries(seen), Summaries(ExpectedAdapters(ip_)));
  // Spelled out, independently of the comparison's own mask arithmetic. The
  // kernel keeps secondary addresses (10.5.0.2) after the primaries; tun0 took
  // the lowest free index.
  std::vector<std::string> spelled = {
      std::to_string(Link("tun0")->index) + " tun0  10.10.0.1/255.255.255.255",
      "20 vnone 02:00:00:00:05:02 0.0.0.0/0.0.0.0",
      "30 vfive 02:00:00:00:05:01 10.5.0.1/255.255.255.0 172.16.5.1/255.255.0.0 "
      "10.6.0.1/255.255.255.252 10.7.7.7/255.255.255.255 10.5.0.2/255.255.255.0",
      "35 vlonely 02:00:00:00:05:04 10.9.0.2/255.0.0.0",
  };
  // The index of tun0 is looked up at run time, so its place among the fixed ones is not known
  // beforehand. std::stoul stops at the first space, so "30 vfive ..." sorts as 30.
  std::stable_sort(spelled.begin(), spelled.end(), [](const std::string& a, const std::string& b) {
    return std::stoul(a) < std::stoul(b);
  });
  EXPECT_EQ(Summaries(seen), spelled);
  for (const SeenAdapter& adapter : seen) EXPECT_EQ(adapter.combo_index, adapter.index);
}

// Each prefix length's mask, the ends included: a /0 address's mask is
// 0.0.0.0 (a shift by 32 would give anything), a /32's all ones.
TEST_F(RecordedDump, EveryPrefixLengthGivesItsMask) {
  struct Case {
    uint8_t prefix_length;
    const char* mask;
  } cases[] = {{0, "0.0.0.0"},        {1, "128.0.0.0"},        {8, "255.0.0.0"},
               {23, "255.255.254.0"}, {31, "255.255.255.254"}, {32, "255.255.255.255"}};
  for (const Case& c : cases) {
    NetworkSnapshot one;
    one.links = {*Link("vfive")};
    AddressRecord address;
    address.index = one.links[0].index;
    const uint8_t octets[4] = {10, 1, 2, 3};
    std::memcpy(address.address, octets, sizeof octets);
    address.prefix_length = c.prefix_length;
    one.addresses = {address};
    std::vector<SeenAdapter> seen = WriteAndWalk(one);
    ASSERT_EQ(seen.size(), 1u);
    ASSERT_EQ(seen[0].addresses.size(), 1u);
    EXPECT_EQ(seen[0].addresses[0].first, "10.1.2.3");
    EXPECT_EQ(seen[0].addresses[0].second, c.mask) << int{c.prefix_length};
  }
}

// Only the links are reversed. The addresses stay as they were, because their order within a link
// is part of the expected result.
TEST_F(RecordedDump, ListIsInIndexOrderWhateverTheDumpOrder) {
  NetworkSnapshot shuffled = snapshot_;
  std::reverse(shuffled.links.begin(), shuffled.links.end());
  EXPECT_EQ(Summaries(WriteAndWalk(shuffled)), Summaries(WriteAndWalk(snapshot_)));
}

TEST_F(RecordedDump, SizeCountsEveryAddressBeyondEachFirst) {
  // Four adapters; vfive's four further addresses live after the records.
  EXPECT_EQ(AdapterListBytes(PlanAdapters(snapshot_)),
            4 * sizeof(IP_ADAPTER_INFO) + 4 * sizeof(IP_ADDR_STRING));
}

TEST_F(RecordedDump, AnswersToOtherRequestsAreRefused) {
  std::vector<LinkRecord> links;
  Dump other_seq = links_;
  other_seq.seq += 1;
  EXPECT_EQ(Parse(other_seq, ParseLinkDatagram, &links), rtnl::kReadFailed);
  EXPECT_EQ(errno, EPROTO);
  Dump other_port = links_;
  other_port.portid += 1;
  EXPECT_EQ(Parse(other_port, ParseLinkDatagram, &links), rtnl::kReadFailed);
  EXPECT_EQ(errno, ESRCH);
}

// The kernel's error ends the dump with its code; a value that is no
// negated errno (the most negative int, which cannot be negated, or a
// positive one) with EPROTO.
TEST_F(RecordedDump, KernelErrorEndsTheDumpWithItsCode) {
  struct Case {
    int sent;
    int error;
  } cases[] = {{-EPERM, EPERM}, {-4095, 4095}, {INT32_MIN, EPROTO}, {-4096, EPROTO}, {5, EPROTO}};
  for (const Case& c : cases) {
    Request request;
    nlmsghdr* message = PutRequestHeader(&request, NLMSG_ERROR, 0, links_.seq);
    message->nlmsg_pid = links_.portid;
    static_cast<nlmsgerr*>(PutFixedHeader(message, sizeof(nlmsgerr)))->error = c.sent;
    Dump dump{std::string(reinterpret_cast<char*>(request.bytes), message->nlmsg_len), links_.seq,
              links_.portid};
    std::vector<AddressRecord> addresses;
    errno = 0;
    EXPECT_EQ(Parse(dump, ParseAddressDatagram, &addresses), rtnl::kReadFailed) << c.sent;
    EXPECT_EQ(errno, c.error) << c.sent;
  }
}

TEST_F(RecordedDump, CutDatagramStopsAtTheLastWholeMessage) {
  struct Cut {
    size_t bytes;
    size_t links;
  };
  // Through the middle of the first link, of a later one, and of the final
  // NLMSG_DONE: whole messages are read, the cut one is not, and the
  // datagram is refused as no kernel sends it (EBADMSG).
  for (Cut cut : {Cut{10, 0}, Cut{links_.bytes.size() / 2, 3}, Cut{links_.bytes.size() - 1, 6}}) {
    Dump dump{links_.bytes.substr(0, cut.bytes), links_.seq, links_.portid};
    std::vector<LinkRecord> links;
    errno = 0;
    EXPECT_EQ(Parse(dump, ParseLinkDatagram, &links), rtnl::kReadFailed) << cut.bytes;
    EXPECT_EQ(errno, EBADMSG) << cut.bytes;
    EXPECT_EQ(links.size(), cut.links) << cut.bytes;
  }
}

}  // namespace
}  // namespace vornix::test
