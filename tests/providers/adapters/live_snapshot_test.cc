// The live copy of links and addresses, fed through its socket seam: the
// dumps recorded from the namespace of fixture_links.h, and notifications
// built here, as the kernel would send them.
#include <gtest/gtest.h>
#include <libmnl/libmnl.h>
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
#include "recording.h"

namespace vornix::test {
namespace {

using namespace vornix::adapters;
using namespace vornix::rtnl;

using Datagram = std::vector<uint8_t>;

constexpr uint32_t kPort = 4242;
constexpr uint32_t kVfive = 30;  // the fixture's link with five addresses

// The kernel that the replayed sockets talk to, shared by every socket the
// copy opens.
struct ReplayedKernel {
  Recording links = LoadRecording("adapter_links");
  Recording addresses = LoadRecording("adapter_addresses");
  bool interrupted = false;            // every dump datagram carries NLM_F_DUMP_INTR
  bool lose_notifications = false;     // the next ReceivePending fails with ENOBUFS
  std::deque<Datagram> notifications;  // for the next ReceivePending calls
  int sockets = 0;
  std::vector<uint16_t> requests;  // the type of each request sent
};

class ReplaySocket : public RouteSocket {
 public:
  explicit ReplaySocket(ReplayedKernel* kernel) : kernel_(kernel) { ++kernel_->sockets; }
  bool Open(unsigned) override { return true; }
  bool Join(unsigned) override { return true; }
  int fd() const override { return -1; }
  uint32_t port() const override { return kPort; }
  uint32_t NextSequence() override { return ++sequence_; }
  bool StillOurs() const override { return true; }
  void Forget() override {}

  // Answers a dump request with the recorded dump, as this socket's reply.
  bool Send(const nlmsghdr* request) override {
    kernel_->requests.push_back(request->nlmsg_type);
    const Recording& dump =
        request->nlmsg_type == RTM_GETLINK ? kernel_->links : kernel_->addresses;
    for (Datagram datagram : dump.datagrams) {
      auto* message = reinterpret_cast<nlmsghdr*>(datagram.data());
      unsigned left = static_cast<unsigned>(datagram.size());
      for (; NLMSG_OK(message, left); message = NLMSG_NEXT(message, left)) {
        message->nlmsg_seq = request->nlmsg_seq;
        message->nlmsg_pid = kPort;
        if (kernel_->interrupted) message->nlmsg_flags |= NLM_F_DUMP_INTR;
      }
      replies_.push_back(std::move(datagram));
    }
    return true;
  }
  ssize_t Receive(void* buf, size_t size, Deadline) override { return Take(&replies_, buf, size); }
  ssize_t ReceivePending(void* buf, size_t size) override {
    if (std::exchange(kernel_->lose_notifications, false)) {
      errno = ENOBUFS;
      return -1;
    }
    return Take(&kernel_->notifications, buf, size);
  }

 private:
  static ssize_t Take(std::deque<Datagram>* queue, void* buf, size_t size) {
    if (queue->empty()) return 0;
    Datagram datagram = std::move(queue->front());
    queue->pop_front();
    size_t length = std::min(size, datagram.size());
    std::memcpy(buf, datagram.data(), length);
    return static_cast<ssize_t>(length);
  }

  ReplayedKernel* kernel_;
  uint32_t sequence_ = 0;
  std::deque<Datagram> replies_;
};

// A notification of one message: a header of type, then the fixed header
// (ifinfomsg or ifaddrmsg) of family and index, cut to length when given.
Datagram Notification(uint16_t type, uint8_t family, uint32_t index, size_t length = 0) {
  bool link = type == RTM_NEWLINK || type == RTM_DELLINK;
  size_t whole = NLMSG_LENGTH(link ? sizeof(ifinfomsg) : sizeof(ifaddrmsg));
  Datagram datagram(length != 0 ? length : whole, 0);
  nlmsghdr header{};
  header.nlmsg_len = static_cast<uint32_t>(datagram.size());
  header.nlmsg_type = type;
  std::memcpy(datagram.data(), &header, sizeof header);
  uint8_t* body = datagram.data() + NLMSG_HDRLEN;
  if (link) {
    ifinfomsg info{};
    info.ifi_family = family;
    info.ifi_index = static_cast<int>(index);
    std::memcpy(body, &info, std::min(sizeof info, datagram.size() - NLMSG_HDRLEN));
  } else {
    ifaddrmsg address{};
    address.ifa_family = family;
    address.ifa_index = index;
    std::memcpy(body, &address, std::min(sizeof address, datagram.size() - NLMSG_HDRLEN));
  }
  return datagram;
}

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
  ASSERT_TRUE(copy.Refresh());
  EXPECT_TRUE(HasLink(copy.state(), kVfive));
  EXPECT_EQ(AddressesOf(copy.state(), kVfive), 5u);
  EXPECT_EQ(kernel_.sockets, 1);
  EXPECT_EQ(kernel_.requests, (std::vector<uint16_t>{RTM_GETLINK, RTM_GETADDR}));
}

struct NotificationCase {
  const char* name;
  std::vector<Datagram> notifications;
  bool lost = false;           // ENOBUFS before them
  bool starts_afresh = false;  // a new socket and both dumps again
  bool readdresses = false;    // the addresses dumped again
  bool keeps_vfive = true;     // the link and its five addresses
};

void PrintTo(const NotificationCase& c, std::ostream* out) {
  *out << c.name;
}

class NotificationTest : public LiveCopy, public ::testing::WithParamInterface<NotificationCase> {};

TEST_P(NotificationTest, IsAppliedOrStartsAfresh) {
  const NotificationCase& c = GetParam();
  LiveSnapshot copy = MakeCopy();
  ASSERT_TRUE(copy.Refresh());
  kernel_.requests.clear();
  kernel_.lose_notifications = c.lost;
  for (const Datagram& datagram : c.notifications) kernel_.notifications.push_back(datagram);
  ASSERT_TRUE(copy.Refresh());
  EXPECT_EQ(kernel_.sockets, c.starts_afresh ? 2 : 1);
  std::vector<uint16_t> expected;
  if (c.starts_afresh) expected = {RTM_GETLINK, RTM_GETADDR};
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
            .starts_afresh = true},
        NotificationCase{
            .name = "NotificationsLost", .notifications = {}, .lost = true, .starts_afresh = true}),
    [](const ::testing::TestParamInfo<NotificationCase>& param) { return param.param.name; });

}  // namespace
}  // namespace vornix::test
