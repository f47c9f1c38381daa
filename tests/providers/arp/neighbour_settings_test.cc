// The neighbour table dump recorded from a real kernel (arp0 set to
// mcast_solicit 5 and retrans_time_ms 200), and the wait it leads to.
#include "neighbour_settings.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "netlink_message.h"
#include "recording.h"

namespace vornix::arp {
namespace {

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
  EXPECT_EQ(ReplayDump(&search), rtnl::kReadDone);
  ASSERT_TRUE(search.found_interface);
  ProbeSettings chosen = ChosenSettings(search);
  EXPECT_EQ(chosen.multicast_probes, 5u);
  EXPECT_EQ(chosen.application_probes, 0u);
  EXPECT_EQ(chosen.retransmit_ms, 200u);
  EXPECT_EQ(ResolutionBudgetMs(chosen), 1500u);
}

TEST(NeighbourTables, UnknownInterfaceFallsBackToTheTable) {
  ProbeSettingsSearch search;
  search.ifindex = 4242;
  EXPECT_EQ(ReplayDump(&search), rtnl::kReadDone);
  EXPECT_FALSE(search.found_interface);
  ASSERT_TRUE(search.found_table);
  EXPECT_EQ(ResolutionBudgetMs(ChosenSettings(search)), 3500u);
}

TEST(NeighbourTables, AnotherExchangesDumpIsRefused) {
  ProbeSettingsSearch search;
  search.ifindex = kVethIndex;
  errno = 0;
  EXPECT_EQ(ReplayDump(&search, 1), rtnl::kReadFailed);
  EXPECT_EQ(errno, EPROTO);
  EXPECT_EQ(ResolutionBudgetMs(ChosenSettings(search)), 3500u);  // the defaults
}

TEST(ResolutionBudget, CoversEveryProbeAndStaysBounded) {
  struct Case {
    ProbeSettings settings;
    uint64_t budget_ms;
  } cases[] = {
      {{3, 0, 1000}, 3500u},     {{3, 2, 1000}, 5500u},  // the application's probes count too
      {{0, 0, 1000}, 500u},                              // the kernel fails at once
      {{1000, 0, 1000}, 10000u}, {{3, 0, UINT64_MAX}, 10000u},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ResolutionBudgetMs(c.settings), c.budget_ms) << c.settings.multicast_probes;
  }
}

}  // namespace
}  // namespace vornix::arp
