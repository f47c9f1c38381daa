// A route netlink socket, the framing of the requests sent on it, and one
// request-and-replies exchange over it. Transport only: turning replies into
// records is the reader's job, so the same readers also take bytes recorded
// to a file.
#pragma once

#include <libmnl/libmnl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace vornix::rtnl {

// Big enough for any datagram the kernel sends: it sizes dump datagrams to
// the reader's buffer, up to 32 KiB, and single replies are a few kilobytes.
inline constexpr size_t kReceiveBufferSize = 32768;
// How long the kernel may go quiet in the middle of an exchange.
inline constexpr std::chrono::milliseconds kReplyTimeout{1000};

// A point on the monotonic clock (CLOCK_MONOTONIC) by which a wait ends.
using Clock = std::chrono::steady_clock;
using Deadline = Clock::time_point;

// Every request builder writes one message at the start of a buffer of at
// least kRequestBytes.
inline constexpr size_t kRequestBytes = 256;

// A reader of one received datagram, in the shape of mnl_cb_run: answers
// MNL_CB_OK for more to come, MNL_CB_STOP at the end, MNL_CB_ERROR (errno
// set) on failure.
using DumpParser = int (*)(const void* data, size_t length, uint32_t seq, uint32_t portid,
                           void* context);

// The socket is a plain descriptor of its own, always above 2 (where a host
// that started with a standard stream closed would otherwise have it, and
// our messages would go into it). It remembers which socket it is (its
// cookie, else its device and inode), so that a descriptor the host closed
// and reused (a daemon that closes everything above 2, then opens its log)
// is never closed, read or written as ours.
// A route netlink socket as the live adapter table uses it: the seam
// through which its tests replay recorded dumps and notifications.
class RouteSocket {
 public:
  virtual ~RouteSocket() = default;

  // Opens a socket in the calling thread's namespace, on a port of its own
  // that takes messages from the kernel only; joins the multicast group
  // when group is not 0. False on failure.
  virtual bool Open(unsigned group) = 0;
  // Joins one more multicast group (RTNLGRP_*). False on failure.
  virtual bool Join(unsigned group) = 0;
  virtual int fd() const = 0;
  virtual uint32_t port() const = 0;
  virtual uint32_t NextSequence() = 0;
  // Whether the descriptor still holds the socket Open made.
  virtual bool StillOurs() const = 0;
  // Lets go of the descriptor without closing it: it is no longer ours.
  virtual void Forget() = 0;

  virtual bool Send(const nlmsghdr* message) = 0;
  // Receives one datagram into buf: its size, 0 when deadline passed
  // without one, -1 with errno set (ENOBUFS: notifications were lost).
  // Signals that interrupt the wait neither end it nor extend it.
  virtual ssize_t Receive(void* buf, size_t size, Deadline deadline) = 0;
  // Receives one datagram that is already queued, without waiting: its
  // size, 0 when none is, -1 with errno set (ENOBUFS: notifications were
  // lost).
  virtual ssize_t ReceivePending(void* buf, size_t size) = 0;
};

class NetlinkSocket final : public RouteSocket {
 public:
  NetlinkSocket() = default;
  // Closes the socket, if the descriptor still is the one it opened.
  ~NetlinkSocket() override;
  NetlinkSocket(const NetlinkSocket&) = delete;
  NetlinkSocket& operator=(const NetlinkSocket&) = delete;

  bool Open(unsigned group) override;
  bool Join(unsigned group) override;
  int fd() const override { return fd_; }
  uint32_t port() const override { return port_; }
  uint32_t NextSequence() override;
  // One system call, some 0.2 µs.
  bool StillOurs() const override;
  void Forget() override { fd_ = -1; }

  bool Send(const nlmsghdr* message) override;
  ssize_t Receive(void* buf, size_t size, Deadline deadline) override;
  ssize_t ReceivePending(void* buf, size_t size) override;

 private:
  ssize_t ReceiveOne(void* buf, size_t size);

  int fd_ = -1;
  // SO_COOKIE (Linux 4.12), unique to the socket until reboot, costs less
  // to read than an fstat; 0 where the kernel has none.
  uint64_t cookie_ = 0;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  uint32_t port_ = 0;
  uint32_t sequence_ = 0;
};

// Zeroes buf (kRequestBytes) and writes a request header into it.
nlmsghdr* PutRequestHeader(void* buf, uint16_t type, uint16_t flags, uint32_t seq);

// True when any message in data carries NLM_F_DUMP_INTR: the configuration
// changed while the kernel was dumping it.
bool DumpInterrupted(const void* data, size_t length);

// Sends request, then hands each reply datagram to read(buf, length, seq,
// port) until it answers other than MNL_CB_OK. Returns 0, or the error that
// ended the exchange: the kernel's (from NLMSG_ERROR), EPROTO or ESRCH for
// a message of another exchange (sequence or port), ETIMEDOUT when the
// kernel went quiet. When interrupted is given, it is set if the kernel
// flagged the dump as inconsistent; such a dump is still read to its end.
template <typename Read>
int Exchange(NetlinkSocket& socket, const nlmsghdr* request, Read read,
             bool* interrupted = nullptr) {
  constexpr int kMostDatagrams = 1024;
  if (!socket.Send(request)) return errno != 0 ? errno : EIO;
  alignas(nlmsghdr) char buf[kReceiveBufferSize];
  for (int datagram = 0; datagram < kMostDatagrams; ++datagram) {
    ssize_t got = socket.Receive(buf, sizeof buf, Clock::now() + kReplyTimeout);
    if (got == 0) return ETIMEDOUT;
    if (got < 0) return errno != 0 ? errno : EIO;
    if (interrupted != nullptr && DumpInterrupted(buf, static_cast<size_t>(got))) {
      *interrupted = true;
    }
    errno = 0;
    int status = read(buf, static_cast<size_t>(got), request->nlmsg_seq, socket.port());
    if (status == MNL_CB_ERROR) return errno != 0 ? errno : EPROTO;
    if (status == MNL_CB_STOP) return 0;
  }
  return EMSGSIZE;
}

}  // namespace vornix::rtnl
