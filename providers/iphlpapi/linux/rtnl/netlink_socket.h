// A route netlink socket, the framing of the requests sent on it, and one
// request-and-replies exchange over it. Transport only: turning replies into
// records is the reader's job, so the same readers also take bytes recorded
// to a file.
#pragma once

#include <libmnl/libmnl.h>
#include <linux/netlink.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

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

// A point on the monotonic clock (CLOCK_MONOTONIC) by which a wait ends,
// read through clock_gettime: std::chrono::steady_clock::now lives in
// libstdc++.so, which the shipped files do not link.
struct Clock {
  using duration = std::chrono::nanoseconds;
  using rep = duration::rep;
  using period = duration::period;
  using time_point = std::chrono::time_point<Clock>;
  static constexpr bool is_steady = true;
  static time_point now() noexcept {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return time_point(std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec));
  }
};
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

  // kReceiveBufferSize bytes for reading this socket, which every loop that
  // reads it uses: loops that read sockets nest (the ARP path waits on one
  // socket while it asks on another), and so no loop puts a buffer of its
  // own on the stack. Part of the object, so that it costs no allocation.
  char* ReceiveBuffer() { return buffer_; }

 private:
  alignas(nlmsghdr) char buffer_[kReceiveBufferSize];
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

// The error an NLMSG_ERROR message carries: 0 for an acknowledgement, the
// kernel's errno otherwise, EBADMSG when it is cut short.
int AnswerError(const nlmsghdr* message);

// The one receive loop, for every exchange. Sends request, then reads the
// datagrams of its answer into the socket's buffer until the answer ends:
//   on_reply(message) gets each message of the answer but its end, and
//   answers MNL_CB_OK to go on, MNL_CB_STOP to end it (0), MNL_CB_ERROR to
//   fail (with errno);
//   on_other(message) gets each message of another sender or sequence
//   number (a notification, on a socket joined to a group), and answers
//   true to go on, false to fail (with errno, else EPROTO).
// The answer ends at NLMSG_DONE (0) or NLMSG_ERROR (the kernel's error, 0
// for an acknowledgement). Returns 0 or the error that ended the exchange:
// EBADMSG for a datagram that is not a run of whole messages, ETIMEDOUT
// when the kernel went quiet, EMSGSIZE after kMostDatagrams. When interrupted is given, it is set
// if the kernel flagged a message of the answer as inconsistent (NLM_F_DUMP_INTR); such an answer
// is still read to its end.
inline constexpr int kMostDatagrams = 4096;

template <typename OnReply, typename OnOther>
int RunExchange(RouteSocket& socket, const nlmsghdr* request, OnReply on_reply, OnOther on_other,
                bool* interrupted = nullptr) {
  char* buf = socket.ReceiveBuffer();
  if (!socket.Send(request)) return errno != 0 ? errno : EIO;
  for (int datagram = 0; datagram < kMostDatagrams; ++datagram) {
    ssize_t got = socket.Receive(buf, kReceiveBufferSize, Clock::now() + kReplyTimeout);
    if (got == 0) return ETIMEDOUT;
    if (got < 0) return errno != 0 ? errno : EIO;
    auto* message = reinterpret_cast<const nlmsghdr*>(buf);
    unsigned left = static_cast<unsigned>(got);
    for (; NLMSG_OK(message, left); message = NLMSG_NEXT(message, left)) {
      errno = 0;
      if (message->nlmsg_pid != socket.port() || message->nlmsg_seq != request->nlmsg_seq) {
        if (!on_other(message)) return errno != 0 ? errno : EPROTO;
        continue;
      }
      if (interrupted != nullptr && (message->nlmsg_flags & NLM_F_DUMP_INTR)) *interrupted = true;
      if (message->nlmsg_type == NLMSG_DONE) return 0;
      if (message->nlmsg_type == NLMSG_ERROR) return AnswerError(message);
      if (message->nlmsg_type < NLMSG_MIN_TYPE) continue;  // NLMSG_NOOP, NLMSG_OVERRUN
      int status = on_reply(message);
      if (status == MNL_CB_ERROR) return errno != 0 ? errno : EPROTO;
      if (status == MNL_CB_STOP) return 0;
    }
    if (left != 0) return EBADMSG;
  }
  return EMSGSIZE;
}

// An exchange whose answer is read by a datagram reader (DumpParser's
// shape, here given one message at a time): read(message, length, seq,
// port), answering as on_reply does. A message of another exchange is an
// error: ESRCH for another sender, EPROTO for another sequence number.
template <typename Read>
int Exchange(RouteSocket& socket, const nlmsghdr* request, Read read, bool* interrupted = nullptr) {
  uint32_t port = socket.port();
  return RunExchange(
      socket, request,
      [&](const nlmsghdr* message) {
        return read(message, message->nlmsg_len, request->nlmsg_seq, port);
      },
      [port](const nlmsghdr* message) {
        errno = message->nlmsg_pid != port ? ESRCH : EPROTO;
        return false;
      },
      interrupted);
}

}  // namespace vornix::rtnl
