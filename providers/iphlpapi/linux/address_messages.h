// IPv4 addresses as rtnetlink reports them (RTM_NEWADDR messages of a dump).
#pragma once

#include <linux/netlink.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vornix::adapters {

struct AddressRecord {
  uint32_t index = 0;       // the link's ifindex
  uint8_t address[4] = {};  // network order: first octet first
  uint8_t prefix_length = 0;
};

// Fills request (at least kAddressRequestBytes) with a dump request for
// every IPv4 address. Returns the header.
inline constexpr size_t kAddressRequestBytes = 32;
nlmsghdr* BuildAddressDumpRequest(void* request);

// A DumpParser (netlink_dump.h): appends the IPv4 addresses of one datagram,
// in the kernel's order, to the std::vector<AddressRecord> at context.
int ParseAddressDatagram(const void* data, size_t length, uint32_t seq, uint32_t portid,
                         void* context);

}  // namespace vornix::adapters
