#include "netlink_socket.h"

#include <linux/netlink.h>
#include <poll.h>
#include <sys/socket.h>

#include <cstring>
#include <ctime>

namespace vornix::rtnl {

NetlinkSocket::~NetlinkSocket() {
  if (socket_ != nullptr) mnl_socket_close(socket_);
}

bool NetlinkSocket::Open(unsigned group) {
  // Non-blocking: replies are read at once when queued, and waited for in
  // Receive only when they are not.
  socket_ = mnl_socket_open2(NETLINK_ROUTE, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (socket_ == nullptr) return false;
  // Connected to the kernel, the socket refuses unicasts from other
  // processes (only the kernel may send to the rtnetlink groups), and
  // connecting binds it to a port of its own.
  sockaddr_nl address{};
  address.nl_family = AF_NETLINK;
  socklen_t length = sizeof address;
  int fd = mnl_socket_get_fd(socket_);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return false;
  }
  port_ = address.nl_pid;
  return group == 0 || Join(group);
}

bool NetlinkSocket::Join(unsigned group) {
  int member = static_cast<int>(group);
  return mnl_socket_setsockopt(socket_, NETLINK_ADD_MEMBERSHIP, &member, sizeof member) == 0;
}

int NetlinkSocket::fd() const {
  return mnl_socket_get_fd(socket_);
}

// Starts from the clock, so that sequence numbers differ between sockets
// that happen to get the same port one after the other.
uint32_t NetlinkSocket::NextSequence() {
  if (sequence_ == 0) sequence_ = static_cast<uint32_t>(time(nullptr));
  return ++sequence_;
}

bool NetlinkSocket::Send(const nlmsghdr* message) {
  ssize_t sent = mnl_socket_sendto(socket_, message, message->nlmsg_len);
  return sent == static_cast<ssize_t>(message->nlmsg_len);
}

ssize_t NetlinkSocket::Receive(void* buf, size_t size, Deadline deadline) {
  // The kernel answers a request while it is being sent, and queues each
  // next datagram of a dump while the previous one is read: mostly there
  // is something to read at once, without a poll first.
  pollfd waiting{fd(), POLLIN, 0};
  for (;;) {
    ssize_t got = mnl_socket_recvfrom(socket_, buf, size);
    if (got >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) return got;
    // Each wait is for the time left, so that a host's timer signals, however
    // frequent, neither cut the wait short nor stretch it.
    auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - Clock::now());
    if (left.count() <= 0) return 0;
    timespec wait{static_cast<time_t>(left.count() / 1000000000),
                  static_cast<long>(left.count() % 1000000000)};
    if (ppoll(&waiting, 1, &wait, nullptr) < 0 && errno != EINTR) return -1;
  }
}

ssize_t NetlinkSocket::ReceivePending(void* buf, size_t size) {
  for (;;) {
    ssize_t got = mnl_socket_recvfrom(socket_, buf, size);
    if (got >= 0) return got;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
    if (errno != EINTR) return -1;
  }
}

nlmsghdr* PutRequestHeader(void* buf, uint16_t type, uint16_t flags, uint32_t seq) {
  std::memset(buf, 0, kRequestBytes);
  nlmsghdr* message = mnl_nlmsg_put_header(buf);
  message->nlmsg_type = type;
  message->nlmsg_flags = NLM_F_REQUEST | flags;
  message->nlmsg_seq = seq;
  return message;
}

bool DumpInterrupted(const void* data, size_t length) {
  auto* message = static_cast<const nlmsghdr*>(data);
  // The kernel's own macros: inline, where libmnl's walk is two calls a message.
  unsigned left = static_cast<unsigned>(length);
  for (; NLMSG_OK(message, left); message = NLMSG_NEXT(message, left)) {
    if (message->nlmsg_flags & NLM_F_DUMP_INTR) return true;
  }
  return false;
}

}  // namespace vornix::rtnl
