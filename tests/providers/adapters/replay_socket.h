// A route socket for the live copy that replays the dumps recorded from
// the namespace of fixture_links.h, and notifications built by the test,
// as the kernel would send them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "netlink_socket.h"
#include "recording.h"

namespace vornix::test {

using Datagram = std::vector<uint8_t>;

inline constexpr uint32_t kReplayPort = 4242;
inline constexpr uint32_t kVfive = 30;  // the fixture's link with five addresses

// The kernel that the replayed sockets talk to, shared by every socket a
// copy opens.
struct ReplayedKernel {
  Recording links = LoadRecording("adapter_links");
  Recording addresses = LoadRecording("adapter_addresses");
  bool interrupted = false;         // every dump datagram carries NLM_F_DUMP_INTR
  bool lose_notifications = false;  // the next ReceivePending fails with ENOBUFS
  bool lose_during_dump = false;    // the next dump's first Receive fails with ENOBUFS
  // Sent before each answer, as the kernel would queue them: a reply from
  // another port, and one from ours with an earlier sequence number.
  bool foreign_replies = false;
  std::deque<Datagram> notifications;  // for the next ReceivePending calls
  int sockets = 0;
  // Called by each Open, whose answer it gives when it is not 0.
  std::function<int()> on_open;
  std::vector<uint16_t> requests;  // the type of each request sent
};

class ReplaySocket : public rtnl::RouteSocket {
 public:
  explicit ReplaySocket(ReplayedKernel* kernel);
  int Open(unsigned, int) override {
    if (kernel_->on_open) {
      if (int error = kernel_->on_open()) return error;
    }
    return MakeReceiveBuffer();
  }
  int Join(unsigned) override { return 0; }
  int fd() const override { return -1; }
  uint32_t port() const override { return kReplayPort; }
  uint32_t NextSequence() override { return ++sequence_; }
  bool StillOurs() const override { return true; }
  void Forget() override {}
  // Answers a dump request with the recorded dump, as this socket's reply.
  int Send(const nlmsghdr* request) override;
  ssize_t Receive(void* buf, size_t size, rtnl::Deadline) override;
  ssize_t ReceivePending(void* buf, size_t size) override;

 private:
  ReplayedKernel* kernel_;
  uint32_t sequence_ = 0;
  std::deque<Datagram> replies_;
  bool lost_next_ = false;
};

// A notification of one message: a header of type, then the fixed header
// (ifinfomsg or ifaddrmsg) of family and index, cut to length when given.
Datagram Notification(uint16_t type, uint8_t family, uint32_t index, size_t length = 0);

}  // namespace vornix::test
