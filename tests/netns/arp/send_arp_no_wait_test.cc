// SendARP answers at once, without sending anything, wherever waiting could
// not change the answer: static entries (nud noarp, nud permanent), links
// that do no ARP, links without a carrier or down, loopback and tunnels.
// In network namespaces (send_arp_fixture.h).
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "send_arp_fixture.h"
#include "vornix/iphlpapi.h"

namespace {

using vornix::test::Answer;
using vornix::test::SameMac;
using vornix::test::SendArpTest;

const uint8_t kStaticMac[6] = {0x02, 0x61, 0x00, 0x00, 0x0a, 0x0a};

struct NoWaitCase {
  const char* name;
  const char* near_setup;  // run in near, before the call
  const char* far_setup;   // run in far
  const char* destination;
  bool answered;  // with kStaticMac; else ERROR_BAD_NET_NAME
};

void PrintTo(const NoWaitCase& no_wait, std::ostream* out) {
  *out << no_wait.name;
}

class SendArpNoWait : public SendArpTest, public ::testing::WithParamInterface<NoWaitCase> {};

TEST_P(SendArpNoWait, AnswersAtOnceWithoutTraffic) {
  const NoWaitCase& c = GetParam();
  ASSERT_EQ(near_->Exec(c.near_setup), 0);
  ASSERT_EQ(far_->Exec(c.far_setup), 0);
  uint64_t sent = SentPackets();
  Answer answer = Ask(c.destination);
  if (c.answered) {
    EXPECT_EQ(answer.code, 0u);
    EXPECT_EQ(answer.length, 6u);
    EXPECT_TRUE(SameMac(answer.mac, kStaticMac));
  } else {
    ExpectFailure(answer, VORNIX_ERROR_BAD_NET_NAME);
  }
  // Far below the retry budget of 3.5 s, with room for a loaded machine.
  EXPECT_LT(answer.seconds, 1.5);
  EXPECT_EQ(SentPackets(), sent);
}

// 10.61.0.50 and .60 are on arp0's subnet and nobody has them.
INSTANTIATE_TEST_SUITE_P(
    Cases, SendArpNoWait,
    ::testing::Values(
        NoWaitCase{"NoArpEntry", "ip neigh add 10.61.0.50 dev arp0 nud noarp lladdr 02:61:0:0:a:a",
                   "true", "10.61.0.50", true},
        NoWaitCase{"PermanentEntryOnNoArpLink",
                   "ip link set arp0 arp off && "
                   "ip neigh add 10.61.0.50 dev arp0 nud permanent lladdr 02:61:0:0:a:a",
                   "true", "10.61.0.50", true},
        NoWaitCase{"NoArpEntryOnNoArpLink",
                   "ip link set arp0 arp off && "
                   "ip neigh add 10.61.0.50 dev arp0 nud noarp lladdr 02:61:0:0:a:a",
                   "true", "10.61.0.50", true},
        // Even the peer, who would answer if asked.
        NoWaitCase{"NoEntryOnNoArpLink", "ip link set arp0 arp off", "true", "10.61.0.2", false},
        // What the kernel itself puts there for any target: the link's own
        // address, which says nothing of the neighbour.
        NoWaitCase{"KernelsEntryOnNoArpLink",
                   "ip link set arp0 arp off && "
                   "ip neigh add 10.61.0.60 dev arp0 nud noarp lladdr 02:61:0:0:0:1",
                   "true", "10.61.0.60", false},
        // A static entry that names no host is final.
        NoWaitCase{"PermanentZeroAddress",
                   "ip neigh add 10.61.0.60 dev arp0 nud permanent lladdr 0:0:0:0:0:0", "true",
                   "10.61.0.60", false},
        NoWaitCase{"NoArpZeroAddress",
                   "ip neigh add 10.61.0.60 dev arp0 nud noarp lladdr 0:0:0:0:0:0", "true",
                   "10.61.0.60", false},
        NoWaitCase{"NoCarrier", "true", "ip link set arp1 down", "10.61.0.2", false},
        NoWaitCase{"LinkDown", "ip link set arp0 down", "true", "10.61.0.2", false},
        // A tunnel: no hardware address, nothing to resolve.
        NoWaitCase{"LinkWithoutHardwareAddress",
                   "ip tuntap add dev tun9 mode tun && ip link set tun9 up && "
                   "ip addr add 10.71.0.1/24 dev tun9",
                   "true", "10.71.0.5", false},
        // A firewall that refuses every packet to the peer: nothing can
        // start a resolution.
        NoWaitCase{"EveryTriggerRefused",
                   "nft add table ip vornix && "
                   "nft add chain ip vornix out \"{ type filter hook output priority 0 ; }\" && "
                   "nft add rule ip vornix out ip daddr 10.61.0.2 drop",
                   "true", "10.61.0.2", false},
        NoWaitCase{"RoutedToLoopback", "ip route add 10.70.0.0/24 dev lo", "true", "10.70.0.5",
                   false}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

}  // namespace
