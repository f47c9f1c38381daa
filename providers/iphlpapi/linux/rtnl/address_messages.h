// IPv4 addresses as rtnetlink reports them (RTM_NEWADDR messages of a
// dump), read without I/O.
#pragma once

#include <linux/netlink.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "netlink_message.h"

namespace vornix::rtnl {

struct AddressRecord {
  uint32_t index = 0;       // the link's ifindex
  uint8_t address[4] = {};  // network order: first octet first
  uint8_t prefix_length = 0;
};

// A dump request for every IPv4 address.
nlmsghdr* PutAddressDump(Request* request, uint32_t seq);

// Reads an RTM_NEWADDR message of an IPv4 address into *address: the
// link's own end (IFA_LOCAL, else IFA_ADDRESS, which on point-to-point
// links is the peer's). False for any other message.
bool ReadAddressMessage(const nlmsghdr* message, AddressRecord* address);

// A datagram reader (ReadAnswer, netlink_message.h): appends the IPv4 addresses of one
// datagram, in the kernel's order, to the std::vector<AddressRecord> at
// context.
int ParseAddressDatagram(const void* data, size_t length, uint32_t seq, uint32_t portid,
                         void* context);

}  // namespace vornix::rtnl
