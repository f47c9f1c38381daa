#include "netlink_socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <new>

#include "common/kernel_calls.h"

namespace vornix::rtnl {
namespace {

// Long-lived descriptors stay above the standard streams, where a host
// that closed one would otherwise find ours.
constexpr int kLowestDescriptor = 3;

int ErrnoOr(int fallback) {
  return errno != 0 ? errno : fallback;
}

// A route netlink socket of our own, non-blocking and close-on-exec, as a
// copy above 2. -1 with errno on failure.
// Always the copy, whatever number the kernel gave: it is the same socket,
// for one more call. Under qemu-user that also keeps every message as the
// kernel speaks it: qemu converts the messages of the descriptor that
// socket() returned, and its converter refuses neighbour requests, while a
// copy's messages pass unconverted (right on a host of the same byte
// order, as x86-64 is for aarch64).
int OpenRouteSocket() {
  int fd = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
  if (fd < 0) return fd;
  int moved = fcntl(fd, F_DUPFD_CLOEXEC, kLowestDescriptor);
  int error = errno;
  close(fd);
  errno = error;
  return moved;
}

// The socket's cookie; 0 for a descriptor that is no socket, or a kernel
// without cookies.
uint64_t Cookie(int fd) {
  uint64_t cookie = 0;
  socklen_t length = sizeof cookie;
  if (getsockopt(fd, SOL_SOCKET, SO_COOKIE, &cookie, &length) != 0) return 0;
  return cookie;
}

// Room for receive_bytes of queued datagrams: beyond the system's limit
// where the caller may (CAP_NET_ADMIN), else up to it. Best effort.
void AskForReceiveRoom(int fd, int receive_bytes) {
  if (receive_bytes <= 0) return;
  if (setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &receive_bytes, sizeof receive_bytes) == 0) return;
  setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receive_bytes, sizeof receive_bytes);
}

}  // namespace

uint64_t MonotonicNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000000000u + static_cast<uint64_t>(now.tv_nsec);
}

int RouteSocket::MakeReceiveBuffer() {
  if (buffer_ == nullptr) buffer_.reset(new (std::nothrow) uint8_t[kReceiveBufferSize]);
  return buffer_ != nullptr ? 0 : ENOMEM;
}

NetlinkSocket::~NetlinkSocket() {
  if (StillOurs()) close(fd_);
}

int NetlinkSocket::Open(unsigned group, int receive_bytes) {
  if (int error = MakeReceiveBuffer()) return error;
  errno = 0;
  fd_ = OpenRouteSocket();
  struct stat status;
  if (fd_ < 0 || linux_platform::StatFd(fd_, &status) != 0) return ErrnoOr(EMFILE);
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
    return ErrnoOr(EIO);
  }
  port_ = address.nl_pid;
  if (group != 0) {
    if (int error = Join(group)) return error;
  }
  AskForReceiveRoom(fd_, receive_bytes);
  return 0;
}

int NetlinkSocket::Join(unsigned group) {
  int member = static_cast<int>(group);
  if (setsockopt(fd_, SOL_NETLINK, NETLINK_ADD_MEMBERSHIP, &member, sizeof member) == 0) return 0;
  return ErrnoOr(EIO);
}

// One system call a check.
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
  if (++sequence_ == 0) ++sequence_;  // 0 is no sequence number
  return sequence_;
}

int NetlinkSocket::Send(const nlmsghdr* message) {
  sockaddr_nl kernel{};
  kernel.nl_family = AF_NETLINK;
  for (;;) {
    ssize_t sent = sendto(fd_, message, message->nlmsg_len, 0,
                          reinterpret_cast<const sockaddr*>(&kernel), sizeof kernel);
    if (sent == static_cast<ssize_t>(message->nlmsg_len)) return 0;
    if (sent >= 0) return EIO;
    if (errno != EINTR) return ErrnoOr(EIO);
  }
}

// One datagram; a datagram cut to fit buf is an error (EMSGSIZE), as is
// one without a netlink sender.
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
    errno = EMSGSIZE;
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
    uint64_t now = MonotonicNow();
    if (now >= deadline) return 0;
    uint64_t left = deadline - now;
    timespec wait{static_cast<time_t>(left / 1000000000u), static_cast<long>(left % 1000000000u)};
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

ssize_t ReceiveForExchange(RouteSocket& socket) {
  uint8_t* buf = socket.ReceiveBuffer();
  if (buf == nullptr) return -ENOMEM;
  errno = 0;
  ssize_t got = socket.Receive(buf, kReceiveBufferSize, MonotonicNow() + kReplyTimeoutNs);
  if (got == 0) return -ETIMEDOUT;
  if (got < 0) return -ErrnoOr(EIO);
  return got;
}

}  // namespace vornix::rtnl
