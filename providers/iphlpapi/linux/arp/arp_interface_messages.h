// What SendARP needs to know of the local interfaces, read from received
// rtnetlink bytes without I/O: which interface carries an IPv4 address
// (RTM_GETADDR dump) and an interface's own hardware address (RTM_GETLINK).
// The messages are read by the same readers as the adapter list's.
#pragma once

#include <cstddef>
#include <cstdint>

#include "link_messages.h"

namespace vornix::arp {

using rtnl::LinkRecord;

// Search for the interface that carries address (network order).
struct AddressOwner {
  uint32_t address = 0;
  uint32_t ifindex = 0;  // 0 until found; the first carrier in dump order
};

// Reads one datagram of the address dump with seq sent from port. Returns
// as a datagram reader does (netlink_message.h): kReadMore while the dump
// goes on, kReadDone at its end, kReadFailed with errno set.
int ReadAddressDump(const void* buf, size_t length, uint32_t seq, uint32_t port,
                    AddressOwner* owner);

// Reads the link reply for interface ifindex into *link (index still 0 when
// it was not there); kReadDone once read.
int ReadLinkReply(const void* buf, size_t length, uint32_t seq, uint32_t port, uint32_t ifindex,
                  LinkRecord* link);

// True for a link whose neighbours know it by a 6-byte hardware address
// (Ethernet, Wi-Fi, veth, ...), not loopback.
bool HasEthernetAddress(const LinkRecord& link);

// True for a link on which the kernel can resolve a neighbour now: it has
// an Ethernet address, does ARP (no IFF_NOARP) and is up and running
// (administratively up, with a carrier).
bool ResolvesNeighbours(const LinkRecord& link);

}  // namespace vornix::arp
