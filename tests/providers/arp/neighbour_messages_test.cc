// Neighbour entries and notifications recorded from a real kernel, and what
// each state means for SendARP.
#include "neighbour_messages.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <libmnl/libmnl.h>
#include <linux/neighbour.h>

#include <cerrno>
#include <cstring>

#include "recording.h"

namespace vornix::arp {
namespace {

constexpr uint32_t kVethIndex = 9;
const uint8_t kPeerMac[6] = {0x02, 0x00, 0x00, 0x00, 0x01, 0x02};

NeighbourWatch Watching(const char* destination, uint32_t ifindex = kVethIndex) {
  return NeighbourWatch{ifindex, inet_addr(destination), {}};
}

int ReplayReply(const char* name, NeighbourWatch* watch) {
  return test::Replay(test::LoadRecording(name),
                      [&](const void* buf, size_t length, uint32_t seq, uint32_t port) {
                        return ReadNeighbourReply(buf, length, seq, port, watch);
                      });
}

int ReplayEvents(const char* name, NeighbourWatch* watch) {
  return test::Replay(test::LoadRecording(name),
                      [&](const void* buf, size_t length, uint32_t, uint32_t) {
                        return ReadNeighbourEvents(buf, length, watch);
                      });
}

TEST(NeighbourReply, ReachableEntryGivesThePeersAddress) {
  NeighbourWatch watch = Watching("10.77.0.2");
  EXPECT_EQ(ReplayReply("neighbour_reachable", &watch), MNL_CB_STOP);
  EXPECT_EQ(watch.entry.state, NUD_REACHABLE);
  ASSERT_EQ(ClassifyNeighbour(watch.entry), NeighbourVerdict::kResolved);
  EXPECT_EQ(0, std::memcmp(watch.entry.address, kPeerMac, 6));
}

TEST(NeighbourReply, UnknownEntryIsTheKernelsENOENT) {
  NeighbourWatch watch = Watching("10.77.0.2");
  errno = 0;
  EXPECT_EQ(ReplayReply("neighbour_missing", &watch), MNL_CB_ERROR);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(ClassifyNeighbour(watch.entry), NeighbourVerdict::kPending);
}

TEST(NeighbourReply, FailedEntryIsAFailure) {
  NeighbourWatch watch = Watching("10.77.0.9");
  EXPECT_EQ(ReplayReply("neighbour_failed", &watch), MNL_CB_STOP);
  EXPECT_EQ(ClassifyNeighbour(watch.entry), NeighbourVerdict::kFailed);
}

TEST(NeighbourEvents, ResolutionEndsTheWait) {
  NeighbourWatch watch = Watching("10.77.0.2");
  EXPECT_EQ(ReplayEvents("events_resolved", &watch), MNL_CB_STOP);
  ASSERT_EQ(ClassifyNeighbour(watch.entry), NeighbourVerdict::kResolved);
  EXPECT_EQ(0, std::memcmp(watch.entry.address, kPeerMac, 6));

  NeighbourWatch nobody = Watching("10.77.0.9");
  EXPECT_EQ(ReplayEvents("events_failed", &nobody), MNL_CB_STOP);
  EXPECT_EQ(ClassifyNeighbour(nobody.entry), NeighbourVerdict::kFailed);
}

TEST(NeighbourEvents, NewsOfOtherEntriesIsIgnored) {
  for (NeighbourWatch watch : {Watching("10.77.0.3"), Watching("10.77.0.2", kVethIndex + 1)}) {
    EXPECT_EQ(ReplayEvents("events_resolved", &watch), MNL_CB_OK);
    EXPECT_FALSE(watch.entry.present);
  }
}

struct StateCase {
  uint16_t state;
  uint8_t address_length;
  NeighbourVerdict verdict;
};

class NeighbourState : public ::testing::TestWithParam<StateCase> {};

TEST_P(NeighbourState, DecidesTheAnswer) {
  Neighbour entry;
  entry.present = true;
  entry.state = GetParam().state;
  entry.length = GetParam().address_length;
  EXPECT_EQ(ClassifyNeighbour(entry), GetParam().verdict);
}

INSTANTIATE_TEST_SUITE_P(States, NeighbourState,
                         ::testing::Values(StateCase{NUD_REACHABLE, 6, NeighbourVerdict::kResolved},
                                           StateCase{NUD_STALE, 6, NeighbourVerdict::kResolved},
                                           StateCase{NUD_DELAY, 6, NeighbourVerdict::kResolved},
                                           StateCase{NUD_PROBE, 6, NeighbourVerdict::kResolved},
                                           StateCase{NUD_PERMANENT, 6, NeighbourVerdict::kResolved},
                                           // An address that came with an unsettled or failed
                                           // entry is never an answer.
                                           StateCase{NUD_INCOMPLETE, 6, NeighbourVerdict::kPending},
                                           StateCase{NUD_NONE, 6, NeighbourVerdict::kPending},
                                           StateCase{NUD_FAILED, 6, NeighbourVerdict::kFailed},
                                           StateCase{NUD_NOARP, 6, NeighbourVerdict::kFailed},
                                           StateCase{NUD_REACHABLE, 0, NeighbourVerdict::kFailed},
                                           StateCase{NUD_PERMANENT, 8, NeighbourVerdict::kFailed}));

}  // namespace
}  // namespace vornix::arp
