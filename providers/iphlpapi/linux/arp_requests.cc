/*
 * Builds rtnetlink requests for routes, neighbours, neighbour tables, addresses and links in a
 * buffer the caller provides. The builders all start with PutHeader, which clears the buffer, then
 * add the family's fixed header and after it any attributes. That order matters, because libmnl
 * puts each piece at the current nlmsg_len and then raises it. Nothing is sent here.
 */
#include "arp_requests.h"

#include <linux/neighbour.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

#include <cstring>

namespace vornix::arp {
namespace {

// Clears kArpRequestSize bytes however short the message ends up, so buf must be at least that
// large.
nlmsghdr* PutHeader(void* buf, uint16_t type, uint16_t flags, uint32_t seq) {
  std::memset(buf, 0, kArpRequestSize);
  nlmsghdr* message = mnl_nlmsg_put_header(buf);
  message->nlmsg_type = type;
  message->nlmsg_flags = NLM_F_REQUEST | flags;
  message->nlmsg_seq = seq;
  return message;
}

}  // namespace

nlmsghdr* PutRouteQuery(void* buf, uint32_t seq, uint32_t destination, uint32_t source,
                        uint32_t ifindex) {
  nlmsghdr* message = PutHeader(buf, RTM_GETROUTE, 0, seq);
  auto* route = static_cast<rtmsg*>(mnl_nlmsg_put_extra_header(message, sizeof(rtmsg)));
  route->rtm_family = AF_INET;
  // A prefix of 32 bits asks about one host, not a subnet.
  route->rtm_dst_len = 32;
  // Report the table that matched, or none when the kernel only assumed the
  // target to be on the link of a pinned interface.
  route->rtm_flags = RTM_F_LOOKUP_TABLE;
  // The value is copied byte for byte, so destination must already be in network order.
  mnl_attr_put_u32(message, RTA_DST, destination);
  // Zero means no source was chosen: prefix length and attribute are then both left out.
  if (source != 0) {
    route->rtm_src_len = 32;
    mnl_attr_put_u32(message, RTA_SRC, source);
  }
  if (ifindex != 0) mnl_attr_put_u32(message, RTA_OIF, ifindex);
  return message;
}

// Without NLM_F_DUMP this asks for the single entry that interface and address identify together.
nlmsghdr* PutNeighbourQuery(void* buf, uint32_t seq, uint32_t ifindex, uint32_t destination) {
  nlmsghdr* message = PutHeader(buf, RTM_GETNEIGH, 0, seq);
  auto* neighbour = static_cast<ndmsg*>(mnl_nlmsg_put_extra_header(message, sizeof(ndmsg)));
  neighbour->ndm_family = AF_INET;
  neighbour->ndm_ifindex = static_cast<int>(ifindex);
  mnl_attr_put_u32(message, NDA_DST, destination);
  return message;
}

nlmsghdr* PutNeighbourTableDump(void* buf, uint32_t seq) {
  nlmsghdr* message = PutHeader(buf, RTM_GETNEIGHTBL, NLM_F_DUMP, seq);
  auto* table = static_cast<ndtmsg*>(mnl_nlmsg_put_extra_header(message, sizeof(ndtmsg)));
  table->ndtm_family = AF_INET;
  return message;
}

nlmsghdr* PutAddressDump(void* buf, uint32_t seq) {
  nlmsghdr* message = PutHeader(buf, RTM_GETADDR, NLM_F_DUMP, seq);
  auto* address = static_cast<ifaddrmsg*>(mnl_nlmsg_put_extra_header(message, sizeof(ifaddrmsg)));
  address->ifa_family = AF_INET;
  return message;
}

nlmsghdr* PutLinkQuery(void* buf, uint32_t seq, uint32_t ifindex) {
  nlmsghdr* message = PutHeader(buf, RTM_GETLINK, 0, seq);
  auto* link = static_cast<ifinfomsg*>(mnl_nlmsg_put_extra_header(message, sizeof(ifinfomsg)));
  link->ifi_family = AF_UNSPEC;
  link->ifi_index = static_cast<int>(ifindex);
  return message;
}

}  // namespace vornix::arp
