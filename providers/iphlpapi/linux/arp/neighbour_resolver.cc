#include "neighbour_resolver.h"

#include <linux/neighbour.h>
#include <linux/rtnetlink.h>

#include <cerrno>
#include <cstring>

#include "address_messages.h"
#include "arp_interface_messages.h"
#include "arp_requests.h"
#include "arp_trigger.h"
#include "neighbour_messages.h"
#include "neighbour_settings.h"
#include "netlink_socket.h"
#include "route_messages.h"

namespace vornix::arp {
namespace {

using rtnl::Deadline;
using rtnl::Exchange;
using rtnl::kReadDone;
using rtnl::NetlinkSocket;
using rtnl::Request;

// Each exchange hands the messages of its answer, one at a time, to the
// datagram reader of that answer; the loop has checked sender and sequence.
template <typename Read>
int ReadEach(const nlmsghdr* message, Read read) {
  return read(message, message->nlmsg_len, 0, 0);
}

// The interface that carries address, or 0 when none does.
uint32_t InterfaceCarrying(NetlinkSocket& requests, uint32_t address) {
  Request request;
  AddressOwner owner{address, 0};
  int error = Exchange(requests, rtnl::PutAddressDump(&request, requests.NextSequence()),
                       [&](const nlmsghdr* message) {
                         return ReadEach(
                             message, [&](auto... at) { return ReadAddressDump(at..., &owner); });
                       });
  return error == 0 ? owner.ifindex : 0;
}

Route LookUpRoute(NetlinkSocket& requests, uint32_t destination, uint32_t source,
                  uint32_t ifindex) {
  Request request;
  Route route;
  int error = Exchange(
      requests, PutRouteQuery(&request, requests.NextSequence(), destination, source, ifindex),
      [&](const nlmsghdr* message) {
        return ReadEach(message, [&](auto... at) { return ReadRouteReply(at..., &route); });
      });
  return error == 0 ? route : Route{};  // ENETUNREACH and friends: no route
}

// The kernel's current entry for the watched neighbour (absent: not known).
Neighbour QueryNeighbour(NetlinkSocket& requests, const NeighbourWatch& wanted) {
  Request request;
  NeighbourWatch watch = wanted;
  watch.entry = Neighbour{};
  int error = Exchange(
      requests,
      PutNeighbourQuery(&request, requests.NextSequence(), watch.ifindex, watch.destination),
      [&](const nlmsghdr* message) {
        return ReadEach(message, [&](auto... at) { return ReadNeighbourReply(at..., &watch); });
      });
  return error == 0 ? watch.entry : Neighbour{};
}

uint64_t BudgetMsFor(NetlinkSocket& requests, uint32_t ifindex) {
  Request request;
  ProbeSettingsSearch search;
  search.ifindex = ifindex;
  int error = Exchange(requests, PutNeighbourTableDump(&request, requests.NextSequence()),
                       [&](const nlmsghdr* message) {
                         return ReadEach(message, [&](auto... at) {
                           return ReadNeighbourTableDump(at..., &search);
                         });
                       });
  return ResolutionBudgetMs(error == 0 ? ChosenSettings(search) : ProbeSettings{});
}

int Answer(const uint8_t* bytes, HardwareAddress* found) {
  std::memcpy(found->bytes, bytes, sizeof found->bytes);
  return 0;
}

// The link ifindex as it stands (index still 0 when it could not be read).
LinkRecord QueryLink(NetlinkSocket& requests, uint32_t ifindex) {
  Request request;
  LinkRecord link;
  int error = Exchange(
      requests, rtnl::PutLinkQuery(&request, requests.NextSequence(), ifindex),
      [&](const nlmsghdr* message) {
        return ReadEach(message, [&](auto... at) { return ReadLinkReply(at..., ifindex, &link); });
      });
  return error == 0 ? link : LinkRecord{};
}

// One of our own addresses: the hardware address of the interface carrying it.
int AnswerOwnAddress(NetlinkSocket& requests, uint32_t address, HardwareAddress* found) {
  uint32_t ifindex = InterfaceCarrying(requests, address);
  if (ifindex == 0) return EHOSTUNREACH;  // 127.0.0.2 and the like
  LinkRecord link = QueryLink(requests, ifindex);
  if (!HasEthernetAddress(link)) return EHOSTUNREACH;
  return Answer(link.address, found);
}

// Waits until the kernel settles the watched entry or deadline passes.
NeighbourVerdict AwaitVerdict(NetlinkSocket& events, NetlinkSocket& requests, NeighbourWatch* watch,
                              Deadline deadline) {
  uint8_t* buf = events.ReceiveBuffer();
  for (;;) {
    ssize_t got = events.Receive(buf, rtnl::kReceiveBufferSize, deadline);
    if (got == 0) break;
    if (got < 0 && errno != ENOBUFS) break;
    if (got < 0) {
      // Notifications were lost while the socket was full: look instead.
      watch->entry = QueryNeighbour(requests, *watch);
      if (ClassifyNeighbour(watch->entry) != NeighbourVerdict::kPending) break;
    } else if (ReadNeighbourEvents(buf, static_cast<size_t>(got), watch) == kReadDone) {
      return ClassifyNeighbour(watch->entry);
    }
  }
  // Out of time (or of news): the entry as it stands now has the last word.
  watch->entry = QueryNeighbour(requests, *watch);
  return ClassifyNeighbour(watch->entry);
}

// Whether sending anything can change the answer: not past a static
// entry, which the kernel never resolves again, nor where it cannot resolve
// at all (no ARP, no carrier), as nobody would answer there.
bool WorthResolving(const Neighbour& entry, const LinkRecord& link) {
  bool fixed = entry.present && (entry.state & (NUD_PERMANENT | NUD_NOARP)) != 0;
  return !fixed && ResolvesNeighbours(link);
}

// destination is on the link ifindex: the table's answer, else the
// kernel's after a fresh resolution.
int ResolveOnLink(NetlinkSocket& events, NetlinkSocket& requests, uint32_t destination,
                  uint32_t source, uint32_t ifindex, HardwareAddress* found) {
  NeighbourWatch watch{ifindex, destination, QueryNeighbour(requests, {ifindex, destination, {}})};
  bool resolved = ClassifyNeighbour(watch.entry) == NeighbourVerdict::kResolved;
  // Learnt or set by hand as permanent: the answer, and the common case.
  if (resolved && (watch.entry.state & NUD_NOARP) == 0) return Answer(watch.entry.address, found);
  // Only a link with an Ethernet address can have an answer: not loopback,
  // not a tunnel.
  LinkRecord link = QueryLink(requests, ifindex);
  if (!HasEthernetAddress(link)) return EHOSTUNREACH;
  if (resolved && !IsPlaceholder(watch.entry, link.address)) {
    return Answer(watch.entry.address, found);  // set by hand as noarp
  }
  if (!WorthResolving(watch.entry, link)) return EHOSTUNREACH;
  // Anything else, a failed entry included, is resolved afresh.
  Deadline deadline = rtnl::MonotonicNow() + BudgetMsFor(requests, ifindex) * 1000000u;
  if (TriggerResolution(destination, source, ifindex) == Trigger::kNone) return EHOSTUNREACH;
  if (AwaitVerdict(events, requests, &watch, deadline) != NeighbourVerdict::kResolved) {
    return EHOSTUNREACH;
  }
  return Answer(watch.entry.address, found);
}

}  // namespace

int ResolveNeighbour(uint32_t destination, uint32_t source, HardwareAddress* found) {
  NetlinkSocket events, requests;
  // Subscribed before anything is looked at, so that no change goes unseen.
  if (int error = events.Open(RTNLGRP_NEIGH)) return error;
  if (int error = requests.Open(0)) return error;
  uint32_t pinned = 0;
  if (source != 0 && (pinned = InterfaceCarrying(requests, source)) == 0) return EADDRNOTAVAIL;
  Route route = LookUpRoute(requests, destination, source, pinned);
  switch (ClassifyRoute(route)) {
    case RouteVerdict::kUnreachable:
      return EHOSTUNREACH;
    case RouteVerdict::kOwnAddress:
      return AnswerOwnAddress(requests, destination, found);
    case RouteVerdict::kOnLink:
      break;
  }
  return ResolveOnLink(events, requests, destination, source, route.ifindex, found);
}

}  // namespace vornix::arp
