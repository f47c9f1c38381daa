#include "arp_requests.h"

#include <linux/neighbour.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

#include "netlink_message.h"

namespace vornix::arp {

using rtnl::PutFixedHeader;
using rtnl::PutRequestHeader;
using rtnl::PutU32Attribute;
using rtnl::Request;

nlmsghdr* PutRouteQuery(Request* request, uint32_t seq, uint32_t destination, uint32_t source,
                        uint32_t ifindex) {
  nlmsghdr* message = PutRequestHeader(request, RTM_GETROUTE, 0, seq);
  auto* route = static_cast<rtmsg*>(PutFixedHeader(message, sizeof(rtmsg)));
  route->rtm_family = AF_INET;
  route->rtm_dst_len = 32;
  // Report the table that matched, or none when the kernel only assumed the
  // target to be on the link of a pinned interface.
  route->rtm_flags = RTM_F_LOOKUP_TABLE;
  PutU32Attribute(message, RTA_DST, destination);
  if (source != 0) {
    route->rtm_src_len = 32;
    PutU32Attribute(message, RTA_SRC, source);
  }
  if (ifindex != 0) PutU32Attribute(message, RTA_OIF, ifindex);
  return message;
}

nlmsghdr* PutNeighbourQuery(Request* request, uint32_t seq, uint32_t ifindex,
                            uint32_t destination) {
  nlmsghdr* message = PutRequestHeader(request, RTM_GETNEIGH, 0, seq);
  auto* neighbour = static_cast<ndmsg*>(PutFixedHeader(message, sizeof(ndmsg)));
  neighbour->ndm_family = AF_INET;
  neighbour->ndm_ifindex = static_cast<int>(ifindex);
  PutU32Attribute(message, NDA_DST, destination);
  return message;
}

nlmsghdr* PutNeighbourTableDump(Request* request, uint32_t seq) {
  nlmsghdr* message = PutRequestHeader(request, RTM_GETNEIGHTBL, NLM_F_DUMP, seq);
  auto* table = static_cast<ndtmsg*>(PutFixedHeader(message, sizeof(ndtmsg)));
  table->ndtm_family = AF_INET;
  return message;
}

}  // namespace vornix::arp
