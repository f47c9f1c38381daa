// A live copy of one network namespace's links and IPv4 addresses.
//
// One route netlink socket, joined to the link and IPv4 address groups, is
// filled by one dump of each; every Refresh then reads what the kernel has
// queued since, without waiting. The kernel queues a notification before
// the system call that made the change returns, so after a Refresh every
// change made before it began is in the copy.
//
// Links are kept from their notifications, which carry the whole link.
// Address notifications only mark the addresses stale, and the next
// Refresh dumps them again: the kernel orders a link's addresses by rules
// of its own (primaries before secondaries, promotion when a primary goes),
// and the list must keep that order.
//
// Not thread-safe: the caller serialises every member call.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "network_snapshot.h"

namespace vornix::adapters {

// Opens the sockets a LiveSnapshot reads (a NetlinkSocket, or in tests a
// replay of recorded datagrams).
using RouteSocketMaker = std::function<std::unique_ptr<rtnl::RouteSocket>()>;

class LiveSnapshot {
 public:
  LiveSnapshot();
  explicit LiveSnapshot(RouteSocketMaker make_socket);

  // Brings the copy up to date, opening the socket (in the calling
  // thread's namespace) and dumping on first use, and again after lost
  // notifications (ENOBUFS), a notification that does not parse, or a
  // failed dump; a dump the kernel flagged as interrupted is used as it is,
  // as the notifications queued behind it bring it up to date. At most one
  // address dump, or a few fresh starts, a call. False when a few fresh
  // starts in a row failed; the copy is then closed. May throw
  // std::bad_alloc, after which the caller must drop this object.
  bool Refresh();

  // The copy as of the last successful Refresh.
  const NetworkSnapshot& state() const { return state_; }
  // True once per change of the copy: whether a Refresh changed it since
  // the last call.
  bool TakeChanged();
  // The socket, for the driver queries of the adapter descriptions (valid
  // after a successful Refresh).
  int socket_fd() const;

 private:
  bool Restart();
  bool Drain();
  bool DumpLinks();
  bool DumpAddresses();
  template <typename OnReply>
  bool Dump(const nlmsghdr* request, OnReply on_reply);
  bool Notice(const nlmsghdr* message);
  bool NoticeLink(const nlmsghdr* message);
  void ApplyLink(const LinkRecord& link);
  void RemoveLink(uint32_t index);

  RouteSocketMaker make_socket_;
  std::unique_ptr<rtnl::RouteSocket> socket_;
  NetworkSnapshot state_;
  // While links are being dumped, their notifications wait here and are
  // applied to the dump's result in order.
  struct HeldLink {
    bool removed = false;
    LinkRecord link;
  };
  bool dumping_links_ = false;
  std::vector<HeldLink> held_links_;
  bool addresses_stale_ = false;
  bool changed_ = true;
};

}  // namespace vornix::adapters
