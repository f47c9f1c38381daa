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
// The per-call path uses the same copy once: a Refresh on a new copy is
// exactly one fill.
//
// Not thread-safe: the caller serialises every member call.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "netlink_socket.h"
#include "network_snapshot.h"

namespace vornix::adapters {

// Opens the sockets a LiveSnapshot reads (a NetlinkSocket, or in tests a
// replay of recorded datagrams).
using RouteSocketMaker = std::function<std::unique_ptr<rtnl::RouteSocket>()>;

// What a kept table asks the kernel to queue for it: room for the
// notifications of a busy host between two calls (an address storm on
// thousands of links), so that an overflow is rare.
inline constexpr int kTableReceiveBytes = 4 << 20;

class LiveSnapshot {
 public:
  // A copy on NetlinkSockets that ask for receive_bytes of room.
  explicit LiveSnapshot(int receive_bytes = kTableReceiveBytes);
  explicit LiveSnapshot(RouteSocketMaker make_socket, int receive_bytes = 0);

  // Brings the copy up to date, opening the socket (in the calling
  // thread's namespace) and dumping on first use. Lost notifications
  // (ENOBUFS) or one that does not parse are answered by one resync a
  // call: both dumps again on the same socket; if notifications are lost
  // again meanwhile, the next Refresh resyncs again. A dump the kernel
  // flagged as interrupted is used as it is, as the notifications queued
  // behind it bring it up to date; at most one address dump a call. A
  // socket that fails is replaced once. 0, or the errno that left the copy
  // unusable (the caller then drops this object). May throw std::bad_alloc,
  // after which the caller must drop this object.
  int Refresh();

  // The copy as of the last successful Refresh.
  const NetworkSnapshot& state() const { return state_; }
  // True once per change of the copy: whether a Refresh changed it since
  // the last call.
  bool TakeChanged();

 private:
  int Restart();
  int Resync();
  int Drain();
  int DumpLinks();
  int DumpAddresses();
  template <typename OnReply>
  int Dump(const nlmsghdr* request, OnReply on_reply);
  int Notice(const nlmsghdr* message);
  bool NoticeLink(const nlmsghdr* message);
  void ApplyLink(const LinkRecord& link);
  void RemoveLink(uint32_t index);

  RouteSocketMaker make_socket_;
  int receive_bytes_ = 0;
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
  bool resync_owed_ = false;  // notifications were lost, or one did not parse
  bool changed_ = true;
};

}  // namespace vornix::adapters
