// The route and neighbour requests that SendARP sends, written into a
// caller's buffer. (Its address dump and link query are those of
// address_messages.h and link_messages.h.)
//
// Addresses are IPv4 in network order as they sit in memory (first octet in
// the lowest-addressed byte), the form SendARP receives them in. Each
// function writes one message into request and returns it ready to send.
#pragma once

#include <linux/netlink.h>

#include <cstddef>
#include <cstdint>

#include "netlink_message.h"

namespace vornix::arp {

// The route the kernel would use towards destination (RTM_GETROUTE). A
// non-zero source and ifindex pin the lookup to that address and interface.
nlmsghdr* PutRouteQuery(rtnl::Request* request, uint32_t seq, uint32_t destination, uint32_t source,
                        uint32_t ifindex);

// The neighbour entry of destination on interface ifindex (RTM_GETNEIGH).
nlmsghdr* PutNeighbourQuery(rtnl::Request* request, uint32_t seq, uint32_t ifindex,
                            uint32_t destination);

// Every IPv4 neighbour table with its per-interface settings (RTM_GETNEIGHTBL).
nlmsghdr* PutNeighbourTableDump(rtnl::Request* request, uint32_t seq);

}  // namespace vornix::arp
