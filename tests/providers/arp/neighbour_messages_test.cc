// Neighbour entries and notifications recorded from a real kernel, and what
// each state means for SendARP.
#include "neighbour_messages.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <linux/neighbour.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <string>

#include "netlink_message.h"
#include "recording.h"

namespace vornix::arp {
namespace {

// Has to agree with the interface index inside the recorded messages, because an entry is matched
// by interface as well as by address.
constexpr uint32_t kVethIndex = 9;
const uint8_t kPeerMac[6] = {0x02, 0x00, 0x00, 0x00, 0x01, 0x02};

// Starts a watch with an empty entry, so whatever a test later finds there came from the replay.
// inet_addr gives the address in network byte order, as the messages carry it.
NeighbourWatch Watching(const char* destination, uint32_t ifindex = kVethIndex) {
  return NeighbourWatch{ifindex, inet_addr(destination), {}};
}

// Replays an answer to a request, so the recording's sequence number and port go along for the
// parser to check.
int ReplayReply(const char* name, NeighbourWatch* watch) {
  return test::Replay(test::LoadRecording(name),
                      [&](const void* buf, size_t length, uint32_t seq, uint32_t port) {
                        return ReadNeighbourReply(buf, length, seq, port, watch);
                      });
}

// Notifications answer no request, so there is no sequence number or port to check, and both are
// dropped here.
int ReplayEvents(const char* name, NeighbourWatch* watch) {
  return test::Replay(test::LoadRecording(name),
                      [&](const void* buf, size_t length, uint32_t, uint32_t) {
                        return ReadNeighbourEvents(buf, length, watch);
                      });
}

TEST(NeighbourReply, ReachableEntryGivesThePeersAddress) {
  NeighbourWatch watch = Watching("10.77.0.2");
  EXPECT_EQ(ReplayReply("neighbour_reachable", &watch), rtnl::kReadDone);
  EXPECT_EQ(watch.entry.state, NUD_REACHABLE);
  ASSERT_EQ(ClassifyNeighbour(watch.entry), NeighbourVerdict::kResolved);
  EXPECT_EQ(0, std::memcmp(watch.entry.address, kPeerMac, 6));
}

TEST(NeighbourReply, UnknownEntryIsTheKernelsENOENT) {
  NeighbourWatch watch = Watching("10.77.0.2");
  errno = 0;
  EXPECT_EQ(ReplayReply("neighbour_missing", &watch), rtnl::kReadFailed);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(ClassifyNeighbour(watch.entry), NeighbourVerdict::kPending);
}

TEST(NeighbourReply, FailedEntryIsAFailure) {
  NeighbourWatch watch = Watching("10.77.0.9");
  EXPECT_EQ(ReplayReply("neighbour_failed", &watch), rtnl::kReadDone);
  EXPECT_EQ(ClassifyNeighbour(watch.entry), NeighbourVerdict::kFailed);
}

TEST(NeighbourEvents, ResolutionEndsTheWait) {
  NeighbourWatch watch = Watching("10.77.0.2");
  EXPECT_EQ(ReplayEvents("events_resolved", &watch), rtnl::kReadDone);
  ASSERT_EQ(ClassifyNeighbour(watch.entry), NeighbourVerdict::kResolved);
  EXPECT_EQ(0, std::memcmp(watch.entry.address, kPeerMac, 6));

  NeighbourWatch nobody = Watching("10.77.0.9");
  EXPECT_EQ(ReplayEvents("events_failed", &nobody), rtnl::kReadDone);
  EXPECT_EQ(ClassifyNeighbour(nobody.entry), NeighbourVerdict::kFailed);
}

TEST(NeighbourEvents, NewsOfOtherEntriesIsIgnored) {
  for (NeighbourWatch watch : {Watching("10.77.0.3"), Watching("10.77.0.2", kVethIndex + 1)}) {
    EXPECT_EQ(ReplayEvents("events_resolved", &watch), rtnl::kReadMore);
    EXPECT_FALSE(watch.entry.present);
  }
}

// One row of the table below. zero_address leaves the hardware address unset while address_length
// still claims the given number of bytes.
struct StateCase {
  const char* name;
  uint16_t state;
  uint8_t address_length;
  bool zero_address;
  NeighbourVerdict verdict;
};

// GoogleTest finds this overload through the namespace of StateCase and prints the row's name in
// failure messages, in place of the raw bytes of the struct.
void PrintTo(const StateCase& state, std::ostream* out) {
  *out << state.name;
}

class NeighbourState : public ::testing::TestWithParam<StateCase> {};

TEST_P(NeighbourState, DecidesTheAnswer) {
  Neighbour entry;
  entry.present = true;
  entry.state = GetParam().state;
  entry.length = GetParam().address_length;
  // Six bytes are copied whatever the length says, so the rows with length 0 or 8 hold a good
  // address and can fail on their length alone. The zero rows rely on a new Neighbour starting
  // with a zeroed address.
  if (!GetParam().zero_address) std::memcpy(entry.address, kPeerMac, sizeof kPeerMac);
  EXPECT_EQ(ClassifyNeighbour(entry), GetParam().verdict);
}

constexpr auto kResolved = NeighbourVerdict::kResolved;
constexpr auto kPending = NeighbourVerdict::kPending;
constexpr auto kFailed = NeighbourVerdict::kFailed;

// The last argument turns each row's name into part of the test's name, so the names must be
// unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    States, NeighbourState,
    ::testing::Values(StateCase{"Reachable", NUD_REACHABLE, 6, false, kResolved},
                      StateCase{"Stale", NUD_STALE, 6, false, kResolved},
                      StateCase{"Delay", NUD_DELAY, 6, false, kResolved},
                      StateCase{"Probe", NUD_PROBE, 6, false, kResolved},
                      // Set by hand: as good as learnt.
                      StateCase{"Permanent", NUD_PERMANENT, 6, false, kResolved},
                      StateCase{"NoArp", NUD_NOARP, 6, false, kResolved},
                      // An address that came with an unsettled or failed
                      // entry is never an answer.
                      StateCase{"Incomplete", NUD_INCOMPLETE, 6, false, kPending},
                      StateCase{"None", NUD_NONE, 6, false, kPending},
                      StateCase{"Failed", NUD_FAILED, 6, false, kFailed},
                      // Settled, but naming no host.
                      StateCase{"ReachableWithoutAddress", NUD_REACHABLE, 0, false, kFailed},
                      StateCase{"NoArpWithoutAddress", NUD_NOARP, 0, false, kFailed},
                      StateCase{"PermanentLongAddress", NUD_PERMANENT, 8, false, kFailed},
                      StateCase{"PermanentZeroAddress", NUD_PERMANENT, 6, true, kFailed},
                      StateCase{"StaleZeroAddress", NUD_STALE, 6, true, kFailed}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// State and address must both fit. A NUD_NOARP entry with the interface's own address is a
// placeholder, but the same address under NUD_PERMANENT is not, and neither is a NUD_NOARP entry
// with the peer's address.
TEST(NeighbourPlaceholder, OnlyTheKernelsOwnNoArpEntryIsOne) {
  const uint8_t own[6] = {0x02, 0x00, 0x00, 0x00, 0x01, 0x01};
  Neighbour entry;
  entry.present = true;
  entry.length = 6;
  std::memcpy(entry.address, own, sizeof own);
  entry.state = NUD_NOARP;
  EXPECT_TRUE(IsPlaceholder(entry, own));
  entry.state = NUD_PERMANENT;  // set by hand, whatever its address
  EXPECT_FALSE(IsPlaceholder(entry, own));
  entry.state = NUD_NOARP;
  EXPECT_FALSE(IsPlaceholder(entry, kPeerMac));
}

}  // namespace
}  // namespace vornix::arp
