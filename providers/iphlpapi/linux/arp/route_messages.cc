#include "route_messages.h"

#include <linux/rtnetlink.h>
#include <sys/socket.h>

#include "netlink_message.h"

namespace vornix::arp {
namespace {

using rtnl::kReadDone;
using rtnl::kReadMore;

int ReadRoute(const nlmsghdr* message, Route* route) {
  if (message->nlmsg_type != RTM_NEWROUTE) return kReadMore;
  rtnl::Attribute attributes[RTA_MAX + 1];
  if (!rtnl::CollectAttributes(message, sizeof(rtmsg), attributes, RTA_MAX)) return kReadMore;
  const auto* header = static_cast<const rtmsg*>(rtnl::FixedHeader(message, sizeof(rtmsg)));
  if (header->rtm_family != AF_INET) return kReadMore;
  *route = Route{};
  route->present = true;
  route->type = header->rtm_type;
  route->table = header->rtm_table;
  rtnl::ReadU32(attributes[RTA_TABLE], &route->table);
  rtnl::ReadU32(attributes[RTA_OIF], &route->ifindex);
  route->via_gateway = attributes[RTA_GATEWAY] || attributes[RTA_VIA];
  return kReadDone;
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
  return rtnl::ReadAnswer(buf, length, seq, port,
                          [route](const nlmsghdr* message) { return ReadRoute(message, route); });
}

}  // namespace vornix::arp
