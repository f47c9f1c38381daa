/*
 * Reduces the kernel's route reply to the few facts that decide whether ARP applies.
 * ReadRouteReply has ReadRoute fill the caller's Route from the first IPv4 route message and stop
 * there. ClassifyRoute then judges that Route alone, so one never filled counts as unreachable.
 */
#include "route_messages.h"
#include "message_reading.h"

#include <libmnl/libmnl.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

#include "arp_attributes.h"

namespace vornix::arp {
namespace {

int ReadRoute(const nlmsghdr* message, void* data) {
  if (message->nlmsg_type != RTM_NEWROUTE) return MNL_CB_OK;
  const nlattr* attributes[RTA_MAX + 1];
  if (!CollectAttributes(message, sizeof(rtmsg), attributes, RTA_MAX)) return MNL_CB_OK;
  const auto* header = static_cast<const rtmsg*>(mnl_nlmsg_get_payload(message));
  if (header->rtm_family != AF_INET) return MNL_CB_OK;
  auto* route = static_cast<Route*>(data);
  *route = Route{};
  route->present = true;
  route->type = header->rtm_type;
  route->table = header->rtm_table;
  // The header's table field has only 8 bits; RTA_TABLE carries the full number, so it takes
  // precedence.
  ReadU32(attributes[RTA_TABLE], &route->table);
  ReadU32(attributes[RTA_OIF], &route->ifindex);
  route->via_gateway = attributes[RTA_GATEWAY] != nullptr || attributes[RTA_VIA] != nullptr;
  return MNL_CB_STOP;
}

}  // namespace

RouteVerdict ClassifyRoute(const Route& route) {
  if (!route.present || route.table == RT_TABLE_UNSPEC) return RouteVerdict::kUnreachable;
  // Tested before the gateway and interface checks, because an own address is answered without
  // ARP.
  if (route.type == RTN_LOCAL) return RouteVerdict::kOwnAddress;
  if (route.type != RTN_UNICAST || route.via_gateway || route.ifindex == 0) {
    return RouteVerdict::kUnreachable;
  }
  return RouteVerdict::kOnLink;
}

int ReadRouteReply(const void* buf, size_t length, uint32_t seq, uint32_t port, Route* route) {
  return rtnl::RunCallbacks(buf, length, seq, port, ReadRoute, route);
}

}  // namespace vornix::arp
