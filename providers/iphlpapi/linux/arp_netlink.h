// A route netlink socket of SendARP's own, and one request-and-replies
// exchange over it. Each call opens its own sockets, so concurrent callers
// share nothing.
#pragma once

#include <libmnl/libmnl.h>
#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>

namespace vornix::arp {

// Big enough for any datagram the kernel sends us: it sizes dump datagrams
// to the reader's buffer, and single replies are a few kilobytes at most.
inline constexpr size_t kReceiveBufferSize = 16384;
inline constexpr int kReplyTimeoutMs = 1000;

class NetlinkSocket {
 public:
  NetlinkSocket() = default;
  ~NetlinkSocket();
  NetlinkSocket(const NetlinkSocket&) = delete;
  NetlinkSocket& operator=(const NetlinkSocket&) = delete;

  // Opens a socket on a port of its own that takes messages from the kernel
  // only; joins the multicast group when group is not 0. False on failure.
  bool Open(unsigned group);
  uint32_t port() const { return port_; }
  uint32_t NextSequence() { return ++sequence_; }

  bool Send(const nlmsghdr* message);
  // Receives one datagram into buf: its size, 0 after timeout_ms without
  // one, -1 with errno set (ENOBUFS: notifications were lost).
  ssize_t Receive(void* buf, size_t size, int timeout_ms);

 private:
  mnl_socket* socket_ = nullptr;
  uint32_t port_ = 0;
  uint32_t sequence_ = 0;
};

// Sends request, then hands each reply datagram to read(buf, length, seq,
// port) until it answers other than MNL_CB_OK. Returns 0, or the error that
// ended the exchange: the kernel's (from NLMSG_ERROR), EPROTO or ESRCH for
// a message of another exchange (sequence or port), ETIMEDOUT when the
// kernel went quiet.
template <typename Read>
int Exchange(NetlinkSocket& socket, const nlmsghdr* request, Read read) {
  constexpr int kMostDatagrams = 1024;
  if (!socket.Send(request)) return errno != 0 ? errno : EIO;
  alignas(nlmsghdr) char buf[kReceiveBufferSize];
  for (int datagram = 0; datagram < kMostDatagrams; ++datagram) {
    ssize_t got = socket.Receive(buf, sizeof buf, kReplyTimeoutMs);
    if (got == 0) return ETIMEDOUT;
    if (got < 0) return errno != 0 ? errno : EIO;
    errno = 0;
    int status = read(buf, static_cast<size_t>(got), request->nlmsg_seq, socket.port());
    if (status == MNL_CB_ERROR) return errno != 0 ? errno : EPROTO;
    if (status == MNL_CB_STOP) return 0;
  }
  return EMSGSIZE;
}

}  // namespace vornix::arp
