// A route netlink socket and the one receive loop that every exchange on it
// goes through. Transport only: turning replies into records is the
// readers' job (netlink_message.h), so the same readers also take bytes
// recorded to a file.
#pragma once

#include <linux/netlink.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "netlink_message.h"

namespace vornix::rtnl {

// Big enough for any datagram the kernel sends: it sizes dump datagrams to
// the reader's buffer, up to 32 KiB, and single replies are a few kilobytes.
inline constexpr size_t kReceiveBufferSize = 32768;
// How long the kernel may go quiet in the middle of an exchange.
inline constexpr uint64_t kReplyTimeoutNs = 1000000000;

// A point on the monotonic clock (CLOCK_MONOTONIC), in nanoseconds.
using Deadline = uint64_t;
uint64_t MonotonicNow();

// A route netlink socket: the seam through which tests replay recorded
// dumps and notifications. Its receive buffer is on the heap, made by
// Open, so that every call keeps a small stack.
class RouteSocket {
 public:
  virtual ~RouteSocket() = default;

  // Opens a socket in the calling thread's namespace, on a port of its own
  // that takes messages from the kernel only, with its receive buffer;
  // joins the multicast group when group is not 0, and then asks the
  // kernel to queue up to receive_bytes for it. 0, or the errno.
  virtual int Open(unsigned group, int receive_bytes = 0) = 0;
  // Joins one more multicast group (RTNLGRP_*). 0, or the errno.
  virtual int Join(unsigned group) = 0;
  virtual int fd() const = 0;
  virtual uint32_t port() const = 0;
  virtual uint32_t NextSequence() = 0;
  // Whether the descriptor still holds the socket Open made.
  virtual bool StillOurs() const = 0;
  // Lets go of the descriptor without closing it: it is no longer ours.
  virtual void Forget() = 0;

  // 0, or the errno.
  virtual int Send(const nlmsghdr* message) = 0;
  // Receives one datagram into buf: its size, 0 when deadline passed
  // without one, -1 with errno set (ENOBUFS: notifications were lost).
  // Signals that interrupt the wait neither end it nor extend it.
  virtual ssize_t Receive(void* buf, size_t size, Deadline deadline) = 0;
  // Receives one datagram that is already queued, without waiting: its
  // size, 0 when none is, -1 with errno set.
  virtual ssize_t ReceivePending(void* buf, size_t size) = 0;

  // kReceiveBufferSize bytes for reading this socket, which every loop that
  // reads it uses (loops that read sockets nest: the ARP path waits on one
  // socket while it asks on another). Null until Open made it.
  uint8_t* ReceiveBuffer() { return buffer_.get(); }

 protected:
  // 0, or ENOMEM.
  int MakeReceiveBuffer();

 private:
  std::unique_ptr<uint8_t[]> buffer_;
};

// The socket is a plain descriptor of its own, always above 2 (where a host
// that started with a standard stream closed would otherwise have it, and
// our messages would go into it). It remembers which socket it is (its
// cookie, else its device and inode), so that a descriptor the host closed
// and reused (a daemon that closes everything above 2, then opens its log)
// is never closed, read or written as ours.
class NetlinkSocket final : public RouteSocket {
 public:
  NetlinkSocket() = default;
  // Closes the socket, if the descriptor still is the one it opened.
  ~NetlinkSocket() override;
  NetlinkSocket(const NetlinkSocket&) = delete;
  NetlinkSocket& operator=(const NetlinkSocket&) = delete;

  int Open(unsigned group, int receive_bytes = 0) override;
  int Join(unsigned group) override;
  int fd() const override { return fd_; }
  uint32_t port() const override { return port_; }
  uint32_t NextSequence() override;
  bool StillOurs() const override;
  void Forget() override { fd_ = -1; }

  int Send(const nlmsghdr* message) override;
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

// What an exchange noticed on the way, for the callers that need it.
struct ExchangeNotes {
  bool interrupted = false;  // the kernel flagged the answer NLM_F_DUMP_INTR
  bool lost = false;         // notifications were lost meanwhile (ENOBUFS)
};

// At most this many datagrams an answer.
inline constexpr int kMostDatagrams = 1 << 20;

// Waits for and reads one datagram into the socket's buffer: its size, or
// -errno (ETIMEDOUT when the kernel went quiet).
ssize_t ReceiveForExchange(RouteSocket& socket);

// The one receive loop, for every exchange. Sends request, then reads the
// datagrams of its answer into the socket's buffer until the answer ends:
//   on_reply(message) gets each message of the answer but its end, and
//   answers as a reader does (kReadMore, kReadDone, kReadFailed with errno);
//   on_other(message) gets each message of another sender or sequence
//   number (a notification on a socket joined to a group, a late reply to
//   an exchange that timed out), and answers kReadMore to go on.
// The answer ends at NLMSG_DONE, an acknowledgement or the kernel's error.
// Returns 0 or the errno that ended the exchange: the kernel's, EBADMSG for
// a datagram that is not a run of whole messages, ETIMEDOUT when the kernel
// went quiet. With notes, lost notifications do not end it (the answer
// itself is never dropped) and are noted, as is an interrupted dump, which
// is still read to its end.
template <typename OnReply, typename OnOther>
int RunExchange(RouteSocket& socket, const nlmsghdr* request, OnReply on_reply, OnOther on_other,
                ExchangeNotes* notes = nullptr) {
  if (int error = socket.Send(request)) return error;
  uint32_t seq = request->nlmsg_seq;
  uint32_t port = socket.port();
  for (int datagram = 0; datagram < kMostDatagrams; ++datagram) {
    ssize_t got = ReceiveForExchange(socket);
    if (got == -ENOBUFS && notes != nullptr) {
      notes->lost = true;
      continue;
    }
    if (got < 0) return static_cast<int>(-got);
    errno = 0;
    int status = ForEachMessage(
        socket.ReceiveBuffer(), static_cast<size_t>(got), [&](const nlmsghdr* message) {
          if (!OfExchange(message, seq, port)) return on_other(message);
          if (notes != nullptr && (message->nlmsg_flags & NLM_F_DUMP_INTR)) {
            notes->interrupted = true;
          }
          return ReadAnswerMessage(message, on_reply);
        });
    if (status == kReadDone) return 0;
    if (status == kReadFailed) return errno != 0 ? errno : EPROTO;
  }
  return EMSGSIZE;
}

// An exchange on a socket of its own (joined to no group): messages of
// other exchanges, such as a late reply to one that timed out, are passed
// over.
template <typename OnReply>
int Exchange(RouteSocket& socket, const nlmsghdr* request, OnReply on_reply) {
  return RunExchange(socket, request, on_reply, [](const nlmsghdr*) { return kReadMore; });
}

}  // namespace vornix::rtnl
