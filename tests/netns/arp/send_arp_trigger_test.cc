// What a fresh resolution puts on the wire, and what the peer makes of it:
// one ARP request and one packet that makes the kernel send it, an ICMP
// echo request where the caller may open ping sockets (the peer answers
// with an echo reply), else an empty UDP datagram (the peer answers with
// port unreachable). Nothing else. In network namespaces
// (send_arp_fixture.h).
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <ostream>
#include <sstream>
#include <string>

#include "send_arp_fixture.h"
#include "vornix/iphlpapi.h"

namespace {

using vornix::test::Answer;
using vornix::test::BecomeNobody;
using vornix::test::kFarMac;
using vornix::test::Netns;
using vornix::test::SameMac;
using vornix::test::SendArpTest;

// The counters of /proc/net/snmp in ns, as "Icmp.InEchos" and the like.
std::map<std::string, uint64_t> Counters(const Netns& ns) {
  std::istringstream lines(ns.ExecOutput("cat /proc/net/snmp"));
  std::map<std::string, uint64_t> counters;
  std::string names, values;
  while (std::getline(lines, names) && std::getline(lines, values)) {
    std::istringstream name_words(names), value_words(values);
    std::string group, name, value;
    name_words >> group;
    value_words >> value;  // the group again
    group.pop_back();      // its colon
    while (name_words >> name && value_words >> value) {
      counters[group + "." + name] = std::stoull(value);
    }
  }
  return counters;
}

// A firewall in near that refuses outgoing ICMP echo requests.
constexpr char kRefuseEcho[] =
    "nft add table ip vornix && "
    "nft add chain ip vornix out \"{ type filter hook output priority 0 ; }\" && "
    "nft add rule ip vornix out icmp type echo-request drop";

struct TriggerCase {
  const char* name;
  const char* ping_group_range;  // of near: who may open ping sockets
  bool as_nobody;
  const char* firewall;  // commands run in near
  bool echo;             // else a UDP datagram
};

void PrintTo(const TriggerCase& trigger, std::ostream* out) {
  *out << trigger.name;
}

class SendArpTrigger : public SendArpTest, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(SendArpTrigger, SendsOneRequestAndOnePacket) {
  const TriggerCase& c = GetParam();
  ASSERT_EQ(near_->Exec(std::string("sysctl -qw \"net.ipv4.ping_group_range=") +
                        c.ping_group_range + "\""),
            0);
  ASSERT_EQ(near_->Exec(c.firewall), 0);
  uint64_t sent = SentPackets();
  std::map<std::string, uint64_t> before = Counters(*far_);
  Answer answer = near_->Run([&] {
    if (c.as_nobody && !BecomeNobody()) return Answer{};
    return Call("10.61.0.2", "0.0.0.0", 6);
  });
  std::map<std::string, uint64_t> after = Counters(*far_);
  ASSERT_EQ(answer.code, 0u);
  EXPECT_TRUE(SameMac(answer.mac, kFarMac));
  EXPECT_EQ(SentPackets() - sent, 2u);  // the ARP request and the trigger
  auto grew = [&](const char* counter) { return after[counter] - before[counter]; };
  EXPECT_EQ(grew("Icmp.InEchos"), c.echo ? 1u : 0u);
  EXPECT_EQ(grew("Icmp.OutEchoReps"), c.echo ? 1u : 0u);
  EXPECT_EQ(grew("Udp.NoPorts"), c.echo ? 0u : 1u);
  EXPECT_EQ(grew("Icmp.OutDestUnreachs"), c.echo ? 0u : 1u);
  EXPECT_EQ(grew("Icmp.InErrors") + grew("Udp.InErrors"), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Callers, SendArpTrigger,
    ::testing::Values(TriggerCase{"EchoForGroupInRange", "0 2147483647", false, "true", true},
                      TriggerCase{"EchoWithoutPrivileges", "65534 65534", true, "true", true},
                      // The kernel's default range, empty: not even root.
                      TriggerCase{"DatagramOutsideTheRange", "1 0", false, "true", false},
                      // A refused request started nothing: the datagram still can.
                      TriggerCase{"DatagramWhenEchoIsRefused", "0 2147483647", false, kRefuseEcho,
                                  false}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

}  // namespace
