// The kernel's answer to a route query (RTM_GETROUTE), read from received
// bytes without I/O, and what it means for ARP.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vornix::arp {

struct Route {
  bool present = false;
  uint8_t type = 0;      // RTN_UNICAST, RTN_LOCAL, RTN_BROADCAST, ...
  uint32_t table = 0;    // 0: no route matched; the kernel assumed the target on link
  uint32_t ifindex = 0;  // the output interface
  bool via_gateway = false;
};

enum class RouteVerdict {
  kOnLink,       // a unicast neighbour on a directly connected subnet: resolve it
  kOwnAddress,   // one of this machine's addresses
  kUnreachable,  // behind a gateway, broadcast, multicast, or no route: no ARP
};

RouteVerdict ClassifyRoute(const Route& route);

// Reads one received datagram of the reply to the query with seq sent from
// port into route. Returns as a datagram reader does (netlink_message.h):
// kReadDone once the route was read, kReadMore when it is still to come,
// kReadFailed with errno set (the kernel's error; EPROTO or ESRCH for
// another exchange's message).
int ReadRouteReply(const void* buf, size_t length, uint32_t seq, uint32_t port, Route* route);

}  // namespace vornix::arp
