#include "netlink_socket.h"

#include <fcntl.h>
#include <linux/netlink.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cstring>
#include <ctime>

#include "common/kernel_calls.h"

namespace vornix::rtnl {

namespace {

// Long-lived descriptors stay above the standard streams, where a host
// that closed one would otherwise find ours.
constexpr int kLowestDescriptor = 3;

// A route netlink socket of our own, non-blocking and close-on-exec, above
// 2: libmnl opens it, and a copy on a number of our choosing outlives
// libmnl's handle, which is closed. Then the descriptor is a plain number
// that can be let go without closing (libmnl's handle cannot). -1 on
// failure.
int OpenRouteSocket() {
  mnl_socket* opened = mnl_socket_open2(NETLINK_ROUTE, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (opened == nullptr) return -1;
  int fd = fcntl(mnl_socket_get_fd(opened), F_DUPFD_CLOEXEC, kLowestDescriptor);
  mnl_socket_close(opened);
  return fd;
}

// The socket's cookie; 0 for a descriptor that is no socket, or a kernel
// without cookies.
uint64_t Cookie(int fd) {
  uint64_t cookie = 0;
  socklen_t length = sizeof cookie;
  if (getsockopt(fd, SOL_SOCKET, SO_COOKIE, &cookie, &length) != 0) return 0;
  return cookie;
}

}  // namespace

NetlinkSocket::~NetlinkSocket() {
  if (StillOurs()) close(fd_);
}

bool NetlinkSocket::Open(unsigned group) {
  // Non-blocking: replies are read at once when queued, and waited for in
  // Receive only when they are not.
  fd_ = OpenRouteSocket();
  struct stat status;
  if (fd_ < 0 || linux_platform::StatFd(fd_, &status) != 0) return false;
  device_ = status.st_dev;
  inode_ = status.st_ino;
  cookie_ = Cookie(fd_);
  // Connected to the kernel, the socket refuses unicasts from other
  // processes (only the kernel may send to the rtnetlink groups), and
  // connecting binds it to a port of its own.
  sockaddr_nl address{};
  address.nl_family = AF_NETLINK;
  socklen_t length = sizeof address;
  if (connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return false;
  }
  port_ = address.nl_pid;
  return group == 0 || Join(group);
}

bool NetlinkSocket::Join(unsigned group) {
  int member = static_cast<int>(group);
  return setsockopt(fd_, SOL_NETLINK, NETLINK_ADD_MEMBERSHIP, &member, sizeof member) == 0;
}

bool NetlinkSocket::StillOurs() const {
  if (fd_ < 0) return false;
  if (cookie_ != 0) return Cookie(fd_) == cookie_;
  struct stat status;
  return linux_platform::StatFd(fd_, &status) == 0 && status.st_dev == device_ &&
         status.st_ino == inode_;
}

// Starts from the clock, so that sequence numbers differ between sockets
// that happen to get the same port one after the other.
uint32_t NetlinkSocket::NextSequence() {
  if (sequence_ == 0) sequence_ = static_cast<uint32_t>(time(nullptr));
  return ++sequence_;
}

bool NetlinkSocket::Send(const nlmsghdr* message) {
  sockaddr_nl kernel{};
  kernel.nl_family = AF_NETLINK;
  ssize_t sent = sendto(fd_, message, message->nlmsg_len, 0,
                        reinterpret_cast<const sockaddr*>(&kernel), sizeof kernel);
  return sent == static_cast<ssize_t>(message->nlmsg_len);
}

// One datagram; a datagram cut to fit buf is an error (ENOSPC), as is one
// without a netlink sender.
ssize_t NetlinkSocket::ReceiveOne(void* buf, size_t size) {
  sockaddr_nl sender{};
  iovec part{buf, size};
  msghdr header{};
  header.msg_name = &sender;
  header.msg_namelen = sizeof sender;
  header.msg_iov = &part;
  header.msg_iovlen = 1;
  ssize_t got = recvmsg(fd_, &header, 0);
  if (got < 0) return got;
  if (header.msg_flags & MSG_TRUNC) {
    errno = ENOSPC;
    return -1;
  }
  if (header.msg_namelen != sizeof sender) {
    errno = EINVAL;
    return -1;
  }
  return got;
}

ssize_t NetlinkSocket::Receive(void* buf, size_t size, Deadline deadline) {
  // The kernel answers a request while it is being sent, and queues each
  // next datagram of a dump while the previous one is read: mostly there
  // is something to read at once, without a poll first.
  pollfd waiting{fd_, POLLIN, 0};
  for (;;) {
    ssize_t got = ReceiveOne(buf, size);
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
    ssize_t got = ReceiveOne(buf, size);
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

int AnswerError(const nlmsghdr* message) {
  if (message->nlmsg_len < NLMSG_LENGTH(sizeof(nlmsgerr))) return EBADMSG;
  nlmsgerr error;
  std::memcpy(&error, NLMSG_DATA(message), sizeof error);
  return -error.error;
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
