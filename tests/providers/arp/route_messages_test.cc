// Route replies recorded from a real kernel, read back by ReadRouteReply.
#include "route_messages.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "netlink_message.h"
#include "recording.h"

namespace vornix::arp {
namespace {

constexpr uint32_t kVethIndex = 9;  // arp0 in the recording namespace

// The recording's name doubles as the test's name suffix, so it must be unique and made of
// letters, digits and underscores, which is what GoogleTest accepts there.
struct RouteCase {
  const char* recording;
  RouteVerdict verdict;
};

class RecordedRoute : public ::testing::TestWithParam<RouteCase> {};

TEST_P(RecordedRoute, GivesItsVerdict) {
  test::Recording recording = test::LoadRecording(GetParam().recording);
  ASSERT_FALSE(recording.datagrams.empty());
  Route route;
  int status =
      test::Replay(recording, [&](const void* buf, size_t length, uint32_t seq, uint32_t port) {
        return ReadRouteReply(buf, length, seq, port, &route);
      });
  EXPECT_EQ(status, rtnl::kReadDone);
  ASSERT_TRUE(route.present);
  EXPECT_EQ(ClassifyRoute(route), GetParam().verdict);
}

// Only a target on the link itself gets kOnLink. A route through a gateway exists, yet it counts
// as unreachable here, as a broadcast address does.
INSTANTIATE_TEST_SUITE_P(
    Recorded, RecordedRoute,
    ::testing::Values(RouteCase{"route_on_link", RouteVerdict::kOnLink},
                      RouteCase{"route_local", RouteVerdict::kOwnAddress},
                      RouteCase{"route_broadcast", RouteVerdict::kUnreachable},
                      RouteCase{"route_gateway", RouteVerdict::kUnreachable},
                      // Pinned to an interface with no route there, the kernel
                      // assumes the target on link; no table matched.
                      RouteCase{"route_assumed_on_link", RouteVerdict::kUnreachable}),
    [](const auto& test_case) { return std::string(test_case.param.recording); });

TEST(RouteReply, OnLinkRouteNamesTheInterface) {
  test::Recording recording = test::LoadRecording("route_on_link");
  Route route;
  test::Replay(recording, [&](const void* buf, size_t length, uint32_t seq, uint32_t port) {
    return ReadRouteReply(buf, length, seq, port, &route);
  });
  EXPECT_EQ(route.ifindex, kVethIndex);
  EXPECT_FALSE(route.via_gateway);
  // The assumed on-link case above matched no table, so a table number here marks a route that was
  // really looked up.
  EXPECT_NE(route.table, 0u);
}

TEST(RouteReply, KernelErrorBecomesErrno) {
  test::Recording recording = test::LoadRecording("route_unreachable");
  Route route;
  errno = 0;
  int status =
      test::Replay(recording, [&](const void* buf, size_t length, uint32_t seq, uint32_t port) {
        return ReadRouteReply(buf, length, seq, port, &route);
      });
  EXPECT_EQ(status, rtnl::kReadFailed);
  EXPECT_EQ(errno, ENETUNREACH);
  EXPECT_FALSE(route.present);
}

TEST(RouteReply, RejectsAnotherExchangesSequenceOrPort) {
  test::Recording recording = test::LoadRecording("route_on_link");
  ASSERT_FALSE(recording.datagrams.empty());
  const auto& bytes = recording.datagrams[0];
  Route route;
  errno = 0;
  EXPECT_EQ(ReadRouteReply(bytes.data(), bytes.size(), recording.seq + 1, recording.port, &route),
            rtnl::kReadFailed);
  EXPECT_EQ(errno, EPROTO);
  errno = 0;
  EXPECT_EQ(ReadRouteReply(bytes.data(), bytes.size(), recording.seq, recording.port + 1, &route),
            rtnl::kReadFailed);
  EXPECT_EQ(errno, ESRCH);
  EXPECT_FALSE(route.present);
}

TEST(RouteReply, TruncatedDatagramReadsNothing) {
  test::Recording recording = test::LoadRecording("route_on_link");
  ASSERT_FALSE(recording.datagrams.empty());
  const auto& bytes = recording.datagrams[0];
  Route route;
  // No kernel sends a cut datagram: it is refused (EBADMSG), and nothing of
  // the cut message is read.
  for (size_t cut : {size_t{4}, size_t{20}, bytes.size() - 4}) {
    errno = 0;
    EXPECT_EQ(ReadRouteReply(bytes.data(), cut, recording.seq, recording.port, &route),
              rtnl::kReadFailed);
    EXPECT_EQ(errno, EBADMSG) << cut;
    EXPECT_FALSE(route.present) << cut;
  }
}

}  // namespace
}  // namespace vornix::arp
