// The neighbour table dump recorded from a real kernel (arp0 set to
// mcast_solicit 5 and retrans_time_ms 200), and the wait it leads to.
#include "neighbour_settings.h"

#include <gtest/gtest.h>
#include <libmnl/libmnl.h>

#include <cerrno>

#include "recording.h"

namespace vornix::arp {
namespace {

using std::chrono::milliseconds;

constexpr uint32_t kVethIndex = 9;

// The shift changes only the sequence number the reader is told to expect; the recorded bytes keep
// theirs. With 0 the dump is accepted, and with 1 every message in it belongs to some other
// request.
int ReplayDump(ProbeSettingsSearch* search, uint32_t seq_shift = 0) {
  test::Recording recording = test::LoadRecording("neighbour_tables");
  recording.seq += seq_shift;
  return test::Replay(recording, [&](const void* buf, size_t length, uint32_t seq, uint32_t port) {
    return ReadNeighbourTableDump(buf, length, seq, port, search);
  });
}

TEST(NeighbourTables, InterfaceSettingsWin) {
  ProbeSettingsSearch search;
  search.ifindex = kVethIndex;
  EXPECT_EQ(ReplayDump(&search), MNL_CB_STOP);
  ASSERT_TRUE(search.found_interface);
  ProbeSettings chosen = ChosenSettings(search);
  EXPECT_EQ(chosen.multicast_probes, 5u);
  EXPECT_EQ(chosen.application_probes, 0u);
  EXPECT_EQ(chosen.retransmit_ms, 200u);
  // 5 probes of 200 ms take 1000 ms, and the budget adds 500 ms on top.
  EXPECT_EQ(ResolutionBudget(chosen), milliseconds(1500));
}

TEST(NeighbourTables, UnknownInterfaceFallsBackToTheTable) {
  ProbeSettingsSearch search;
  search.ifindex = 4242;
  EXPECT_EQ(ReplayDump(&search), MNL_CB_STOP);
  EXPECT_FALSE(search.found_interface);
  // The 3500 ms below equals what untouched defaults give, so this flag is what proves that the
  // table's own entry was read.
  ASSERT_TRUE(search.found_table);
  EXPECT_EQ(ResolutionBudget(ChosenSettings(search)), milliseconds(3500));
}

TEST(NeighbourTables, AnotherExchangesDumpIsRefused) {
  ProbeSettingsSearch search;
  search.ifindex = kVethIndex;
  // Cleared first, so that the EPROTO below can only come from this replay.
  errno = 0;
  EXPECT_EQ(ReplayDump(&search, 1), MNL_CB_ERROR);
  EXPECT_EQ(errno, EPROTO);
  EXPECT_EQ(ResolutionBudget(ChosenSettings(search)), milliseconds(3500));  // the defaults
}

// The budget is (multicast + application probes) * retransmit time + 500 ms, held to at most 10000
// ms. The last case guards the multiplication: in 64 bits, 3 * UINT64_MAX wraps to 2^64 - 3, and
// adding 500 would then give a wait of 497 ms instead of the cap.
TEST(ResolutionBudget, CoversEveryProbeAndStaysBounded) {
  struct Case {
    ProbeSettings settings;
    milliseconds budget;
  } cases[] = {
      {{3, 0, 1000}, milliseconds(3500)},
      {{3, 2, 1000}, milliseconds(5500)},  // the application's probes count too
      {{0, 0, 1000}, milliseconds(500)},   // the kernel fails at once
      {{1000, 0, 1000}, milliseconds(10000)},
      {{3, 0, UINT64_MAX}, milliseconds(10000)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ResolutionBudget(c.settings), c.budget) << c.settings.multicast_probes;
  }
}

}  // namespace
}  // namespace vornix::arp
