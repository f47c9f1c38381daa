// SendARP's answers, from the real libiphlpapi.so in network namespaces
// (send_arp_fixture.h): resolution, the table, the route check, the source.
#include <cstring>
#include <latch>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include "netns.h"
#include "send_arp_fixture.h"
#include "vornix/iphlpapi.h"

namespace {

using vornix::test::Answer;
using vornix::test::BecomeNobody;
using vornix::test::ConnectVeth;
using vornix::test::kFarMac;
using vornix::test::kNearMac;
using vornix::test::kUntouched;
using vornix::test::MakeQuiet;
using vornix::test::Netns;
using vornix::test::SameMac;
using vornix::test::SendArpTest;

TEST_F(SendArpTest, ResolvesThePeer) {
  Answer answer = Ask("10.61.0.2");
  EXPECT_EQ(answer.code, 0u);
  EXPECT_EQ(answer.length, 6u);  // 8 on entry
  EXPECT_TRUE(SameMac(answer.mac, kFarMac));
  EXPECT_EQ(answer.mac[6], kUntouched);
}

TEST_F(SendArpTest, WorksWithoutPrivileges) {
  Answer answer = near_->Run([&] {
    if (!BecomeNobody()) return Answer{};
    return Call("10.61.0.2", "0.0.0.0", 6);
  });
  EXPECT_EQ(answer.code, 0u);
  EXPECT_TRUE(SameMac(answer.mac, kFarMac));
}

TEST_F(SendArpTest, KnownEntryIsAnsweredWithoutTraffic) {
  // Nobody has these addresses: only the table can answer.
  for (const char* state : {"permanent", "stale", "reachable"}) {
    SCOPED_TRACE(state);
    ASSERT_EQ(near_->Exec(std::string("ip neigh replace 10.61.0.50 lladdr 02:61:00:00:0a:0a ") +
                          "dev arp0 nud " + state),
              0);
    uint64_t sent = SentPackets();
    Answer answer = Ask("10.61.0.50");
    EXPECT_EQ(answer.code, 0u);
    EXPECT_EQ(answer.length, 6u);
    const uint8_t cached[6] = {0x02, 0x61, 0x00, 0x00, 0x0a, 0x0a};
    EXPECT_TRUE(SameMac(answer.mac, cached));
    EXPECT_EQ(SentPackets(), sent);
  }
}

// An address on the link that nobody has, with whatever entry it had.
struct NobodyCase {
  const char* name;
  const char* seed;     // how the entry is set up beforehand
  bool kernel_retries;  // the kernel sends requests (not for an entry set by hand)
};

void PrintTo(const NobodyCase& nobody, std::ostream* out) {
  *out << nobody.name;
}

class NobodyAnswers : public SendArpTest, public ::testing::WithParamInterface<NobodyCase> {};

TEST_P(NobodyAnswers, GivesBadNetNameWithinTheRetryBudget) {
  std::string seed = GetParam().seed;
  if (!seed.empty()) {
    ASSERT_EQ(near_->Exec("ip neigh add 10.61.0.9 dev arp0 " + seed), 0);
  }
  Answer answer = Ask("10.61.0.9");
  ExpectFailure(answer, VORNIX_ERROR_BAD_NET_NAME);
  // The kernel gives up after 3 requests 1 s apart; our own timer, after
  // 3.5 s, ends the wait where the kernel would not. The bound only tells a
  // bounded wait from an endless one; it leaves room for a loaded machine.
  EXPECT_LT(answer.seconds, 8.0);
  if (GetParam().kernel_retries) {
    EXPECT_GE(SentPackets(), 3u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Entries, NobodyAnswers,
    ::testing::Values(NobodyCase{"NoEntry", "", true},
                      NobodyCase{"Failed", "lladdr 02:61:00:00:0b:0b nud failed", true},
                      // Left alone by the kernel: only our timer ends the wait.
                      NobodyCase{"IncompleteSetByHand", "nud incomplete", false}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST_F(SendArpTest, WaitFollowsTheInterfacesOwnSettings) {
  // One request, 200 ms: the wait ends after 0.7 s instead of 3.5 s, even for
  // an entry set by hand that the kernel never settles.
  ASSERT_EQ(near_->Exec("sysctl -qw net.ipv4.neigh.arp0.mcast_solicit=1 "
                        "net.ipv4.neigh.arp0.retrans_time_ms=200"),
            0);
  ASSERT_EQ(near_->Exec("ip neigh add 10.61.0.9 dev arp0 nud incomplete"), 0);
  Answer answer = Ask("10.61.0.9");
  ExpectFailure(answer, VORNIX_ERROR_BAD_NET_NAME);
  EXPECT_GT(answer.seconds, 0.5);
  EXPECT_LT(answer.seconds, 3.0);  // well short of the default 3.5 s
}

TEST_F(SendArpTest, OffLinkDestinationFailsAtOnceWithoutTraffic) {
  ASSERT_EQ(near_->Exec("ip route add 10.88.0.0/16 via 10.61.0.2"), 0);
  for (const char* destination :
       {"10.99.0.1", "10.88.0.1", "10.61.0.255", "224.0.0.1", "255.255.255.255", "127.0.0.1"}) {
    SCOPED_TRACE(destination);
    uint64_t sent = SentPackets();
    Answer answer = Ask(destination);
    ExpectFailure(answer, VORNIX_ERROR_BAD_NET_NAME);
    EXPECT_LT(answer.seconds, 1.5);  // no retry budget was spent
    EXPECT_EQ(SentPackets(), sent);
  }
  // Not even the gateway was looked up.
  EXPECT_EQ(near_->ExecOutput("ip neigh show 10.61.0.2"), "");
}

TEST_F(SendArpTest, OwnAddressGivesOwnMac) {
  uint64_t sent = SentPackets();
  Answer answer = Ask("10.61.0.1");
  EXPECT_EQ(answer.code, 0u);
  EXPECT_EQ(answer.length, 6u);
  EXPECT_TRUE(SameMac(answer.mac, kNearMac));
  EXPECT_EQ(SentPackets(), sent);
}

TEST_F(SendArpTest, BadArgumentsAreRefused) {
  near_->Run([&] {
    uint8_t mac[8];
    std::memset(mac, kUntouched, sizeof mac);
    uint32_t length = 6;
    uint32_t peer = inet_addr("10.61.0.2");
    EXPECT_EQ(send_arp_(peer, 0, nullptr, &length), uint32_t{VORNIX_ERROR_INVALID_PARAMETER});
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(send_arp_(peer, 0, mac, nullptr), uint32_t{VORNIX_ERROR_INVALID_PARAMETER});
    for (uint32_t too_short : {0u, 5u}) {
      length = too_short;
      EXPECT_EQ(send_arp_(peer, 0, mac, &length), uint32_t{VORNIX_ERROR_BUFFER_OVERFLOW});
      EXPECT_EQ(length, 0u);
    }
    for (uint8_t byte : mac) EXPECT_EQ(byte, kUntouched);
  });
}

TEST_F(SendArpTest, TwoThreadsResolveAtOnce) {
  Answer answers[2];
  near_->Run([&] {
    std::latch start(2);
    auto resolve = [&](Answer* answer) {
      start.arrive_and_wait();
      *answer = Call("10.61.0.2", "0.0.0.0", 6);
    };
    std::thread first(resolve, &answers[0]), second(resolve, &answers[1]);
    first.join();
    second.join();
  });
  for (const Answer& answer : answers) {
    EXPECT_EQ(answer.code, 0u);
    EXPECT_TRUE(SameMac(answer.mac, kFarMac));
  }
}

// near also reaches other (arp2, 10.61.0.101) on the same subnet, where
// another host has far's address 10.61.0.2: the source picks the link.
class SourceAddressTest : public SendArpTest {
 protected:
  void SetUp() override {
    SendArpTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    other_ = std::make_unique<Netns>("arpo");
    ASSERT_TRUE(other_->ok() && MakeQuiet(*other_));
    ASSERT_TRUE(ConnectVeth(*near_, "arp2", "02:61:00:00:01:01", "10.61.0.101/24", *other_, "arp3",
                            "02:61:00:00:01:02", "10.61.0.2/24"));
  }
  std::unique_ptr<Netns> other_;
};

TEST_F(SourceAddressTest, SourceSelectsTheInterface) {
  const uint8_t other_mac[6] = {0x02, 0x61, 0x00, 0x00, 0x01, 0x02};
  Answer via_far = Ask("10.61.0.2", "10.61.0.1");
  EXPECT_EQ(via_far.code, 0u);
  EXPECT_TRUE(SameMac(via_far.mac, kFarMac));
  Answer via_other = Ask("10.61.0.2", "10.61.0.101");
  EXPECT_EQ(via_other.code, 0u);
  EXPECT_TRUE(SameMac(via_other.mac, other_mac));
}

TEST_F(SourceAddressTest, SourceThatIsNotOursIsNotFound) {
  ExpectFailure(Ask("10.61.0.2", "10.9.9.9"), VORNIX_ERROR_NOT_FOUND);
}

TEST_F(SourceAddressTest, OffLinkForTheSourcesInterfaceFailsAtOnce) {
  ASSERT_EQ(other_->Exec("ip addr add 10.62.0.2/24 dev arp3"), 0);
  ASSERT_EQ(near_->Exec("ip addr add 10.62.0.1/24 dev arp2"), 0);
  uint64_t sent = SentPackets("arp0");
  Answer answer = Ask("10.62.0.2", "10.61.0.1");  // on arp2's subnet, not arp0's
  ExpectFailure(answer, VORNIX_ERROR_BAD_NET_NAME);
  EXPECT_LT(answer.seconds, 1.5);  // no retry budget was spent
  EXPECT_EQ(SentPackets("arp0"), sent);
}

}  // namespace
