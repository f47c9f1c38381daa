// The live copy of links and addresses, fed through its socket seam
// (replay_socket.h).
#include <gtest/gtest.h>
#include <linux/if_addr.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "address_messages.h"
#include "link_messages.h"
#include "live_snapshot.h"
#include "netlink_message.h"
#include "recording.h"
#include "replay_socket.h"

namespace vornix::test {
namespace {

using namespace vornix::adapters;
using namespace vornix::rtnl;

bool HasLink(const NetworkSnapshot& state, uint32_t index) {
  return std::any_of(state.links.begin(), state.links.end(),
                     [index](const LinkRecord& link) { return link.index == index; });
}

std::string NameOf(const NetworkSnapshot& state, uint32_t index) {
  for (const LinkRecord& link : state.links) {
    if (link.index == index) return link.name;
  }
  return {};
}

size_t AddressesOf(const NetworkSnapshot& state, uint32_t index) {
  return static_cast<size_t>(
      std::count_if(state.addresses.begin(), state.addresses.end(),
                    [index](const AddressRecord& address) { return address.index == index; }));
}

class LiveCopy : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(kernel_.links.datagrams.empty() || kernel_.addresses.datagrams.empty())
        << "fixture missing";
  }
  LiveSnapshot MakeCopy() {
    return LiveSnapshot([this] { return std::make_unique<ReplaySocket>(&kernel_); });
  }
  ReplayedKernel kernel_;
};

// Links that change all the time keep every dump interrupted: the copy
// takes the dump as it is (the notifications behind it bring it up to
// date) rather than dumping again and again and giving up.
TEST_F(LiveCopy, ADumpThatStaysInterruptedIsTakenAsItIs) {
  kernel_.interrupted = true;
  LiveSnapshot copy = MakeCopy();
  ASSERT_EQ(copy.Refresh(), 0);
  EXPECT_TRUE(HasLink(copy.state(), kVfive));
  EXPECT_EQ(AddressesOf(copy.state(), kVfive), 5u);
  EXPECT_EQ(kernel_.sockets, 1);
  EXPECT_EQ(kernel_.requests, (std::vector<uint16_t>{RTM_GETLINK, RTM_GETADDR}));
}

// What a fresh copy's one fill (the per-call path is one) does with
// replies that are not its own, and with notifications lost under a dump.
struct FirstFillCase {
  const char* name;
  bool foreign_replies = false;  // another port's answer, and ours of an earlier sequence
  bool lost_during_dump = false;
  std::vector<uint16_t> requests;
};

void PrintTo(const FirstFillCase& c, std::ostream* out) {
  *out << c.name;
}

class FirstFillTest : public LiveCopy, public ::testing::WithParamInterface<FirstFillCase> {};

TEST_P(FirstFillTest, ListsEveryLinkOnce) {
  const FirstFillCase& c = GetParam();
  kernel_.foreign_replies = c.foreign_replies;
  kernel_.lose_during_dump = c.lost_during_dump;
  LiveSnapshot copy = MakeCopy();
  ASSERT_EQ(copy.Refresh(), 0);
  ReplayedKernel plain;
  LiveSnapshot reference([&plain] { return std::make_unique<ReplaySocket>(&plain); });
  ASSERT_EQ(reference.Refresh(), 0);
  EXPECT_EQ(copy.state().links.size(), reference.state().links.size());
  EXPECT_EQ(copy.state().addresses.size(), reference.state().addresses.size());
  EXPECT_EQ(AddressesOf(copy.state(), kVfive), 5u);
  EXPECT_EQ(kernel_.sockets, 1);
  EXPECT_EQ(kernel_.requests, c.requests);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FirstFillTest,
    ::testing::Values(
        // Taken for notifications: each link applied over itself, and the
        // addresses, marked stale, dumped once more.
        FirstFillCase{.name = "RepliesOfAnotherPortAndAnEarlierSequence",
                      .foreign_replies = true,
                      .requests = {RTM_GETLINK, RTM_GETADDR, RTM_GETADDR}},
        // One resync on the same socket, not a fresh start.
        FirstFillCase{.name = "NotificationsLostUnderTheLinkDump",
                      .lost_during_dump = true,
                      .requests = {RTM_GETLINK, RTM_GETADDR, RTM_GETLINK, RTM_GETADDR}}),
    [](const ::testing::TestParamInfo<FirstFillCase>& param) { return param.param.name; });

struct NotificationCase {
  const char* name;
  std::vector<Datagram> notifications;
  bool lost = false;         // ENOBUFS before them
  bool resyncs = false;      // both dumps again, on the same socket
  bool readdresses = false;  // the addresses dumped again
  bool keeps_vfive = true;   // the link and its five addresses
};

void PrintTo(const NotificationCase& c, std::ostream* out) {
  *out << c.name;
}

class NotificationTest : public LiveCopy, public ::testing::WithParamInterface<NotificationCase> {};

TEST_P(NotificationTest, IsAppliedOrStartsAfresh) {
  const NotificationCase& c = GetParam();
  LiveSnapshot copy = MakeCopy();
  ASSERT_EQ(copy.Refresh(), 0);
  kernel_.requests.clear();
  kernel_.lose_notifications = c.lost;
  for (const Datagram& datagram : c.notifications) kernel_.notifications.push_back(datagram);
  ASSERT_EQ(copy.Refresh(), 0);
  EXPECT_EQ(kernel_.sockets, 1);
  std::vector<uint16_t> expected;
  if (c.resyncs) expected = {RTM_GETLINK, RTM_GETADDR};
  if (c.readdresses) expected = {RTM_GETADDR};
  EXPECT_EQ(kernel_.requests, expected);
  EXPECT_EQ(HasLink(copy.state(), kVfive), c.keeps_vfive);
  EXPECT_EQ(NameOf(copy.state(), kVfive), c.keeps_vfive ? "vfive" : "");
  EXPECT_EQ(AddressesOf(copy.state(), kVfive), c.keeps_vfive ? 5u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NotificationTest,
    ::testing::Values(
        NotificationCase{.name = "LinkDeleted",
                         .notifications = {Notification(RTM_DELLINK, AF_UNSPEC, kVfive)},
                         .keeps_vfive = false},
        // A port leaving its bridge, or its bridge deleted: the port stays.
        NotificationCase{.name = "BridgePortRemoved",
                         .notifications = {Notification(RTM_DELLINK, AF_BRIDGE, kVfive)}},
        NotificationCase{.name = "BridgePortAdded",
                         .notifications = {Notification(RTM_NEWLINK, AF_BRIDGE, kVfive)}},
        NotificationCase{.name = "AddressChanged",
                         .notifications = {Notification(RTM_NEWADDR, AF_INET, kVfive)},
                         .readdresses = true},
        NotificationCase{
            .name = "DoesNotParse",
            .notifications = {Notification(RTM_NEWLINK, AF_UNSPEC, kVfive, NLMSG_LENGTH(4))},
            .resyncs = true},
        NotificationCase{
            .name = "NotificationsLost", .notifications = {}, .lost = true, .resyncs = true}),
    [](const ::testing::TestParamInfo<NotificationCase>& param) { return param.param.name; });

}  // namespace
}  // namespace vornix::test
