/*
 * Wraps a libmnl route socket that listens to the kernel alone and waits a limited time for each
 * datagram. Open must succeed before Send or Receive, since both use the socket it creates.
 */
#include "arp_netlink.h"

#include <linux/netlink.h>
#include <poll.h>
#include <sys/socket.h>

namespace vornix::arp {

NetlinkSocket::~NetlinkSocket() {
  if (socket_ != nullptr) mnl_socket_close(socket_);
}

bool NetlinkSocket::Open(unsigned group) {
  socket_ = mnl_socket_open2(NETLINK_ROUTE, SOCK_CLOEXEC);
  // On this and later failures the socket stays in socket_, and the destructor closes it.
  if (socket_ == nullptr || mnl_socket_bind(socket_, 0, MNL_SOCKET_AUTOPID) < 0) return false;
  port_ = mnl_socket_get_portid(socket_);
  // Connected to the kernel, the socket refuses unicasts from other
  // processes; only the kernel may send to the rtnetlink groups.
  sockaddr_nl kernel{};
  kernel.nl_family = AF_NETLINK;
  int fd = mnl_socket_get_fd(socket_);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&kernel), sizeof kernel) != 0) return false;
  if (group == 0) return true;
  int member = static_cast<int>(group);
  return mnl_socket_setsockopt(socket_, NETLINK_ADD_MEMBERSHIP, &member, sizeof member) == 0;
}

bool NetlinkSocket::Send(const nlmsghdr* message) {
  ssize_t sent = mnl_socket_sendto(socket_, message, message->nlmsg_len);
  return sent == static_cast<ssize_t>(message->nlmsg_len);
}

ssize_t NetlinkSocket::Receive(void* buf, size_t size, int timeout_ms) {
  pollfd waiting{mnl_socket_get_fd(socket_), POLLIN, 0};
  int ready = -1;
  for (int attempt = 0; attempt < 100 && ready < 0; ++attempt) {
    // To poll, a negative timeout means waiting forever; here it becomes 0, a single look at what
    // is already queued. Only EINTR leads to another attempt.
    ready = poll(&waiting, 1, timeout_ms < 0 ? 0 : timeout_ms);
    if (ready < 0 && errno != EINTR) return -1;
  }
  if (ready <= 0) return ready;
  return mnl_socket_recvfrom(socket_, buf, size);
}

}  // namespace vornix::arp
