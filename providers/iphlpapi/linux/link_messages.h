// Links as rtnetlink reports them (RTM_NEWLINK messages of a dump).
#pragma once

#include <linux/netlink.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vornix::adapters {

struct LinkRecord {
  uint32_t index = 0;
  uint16_t hardware_type = 0;   // ARPHRD_*
  uint32_t flags = 0;           // IFF_*
  char name[16] = {};           // IFNAMSIZ
  uint32_t address_length = 0;  // at most 8; longer hardware addresses are cut
  uint8_t address[8] = {};
  char kind[32] = {};  // IFLA_INFO_KIND ("veth", "bridge"), empty for hardware
};

// Fills request (at least kLinkRequestBytes) with a dump request for every
// link, statistics left out. Returns the header.
inline constexpr size_t kLinkRequestBytes = 64;
nlmsghdr* BuildLinkDumpRequest(void* request);

// A DumpParser (netlink_dump.h): appends the links of one datagram to the
// std::vector<LinkRecord> at context.
int ParseLinkDatagram(const void* data, size_t length, uint32_t seq, uint32_t portid,
                      void* context);

// Like ParseLinkDatagram, but reads only each message's header (index,
// type, flags), leaving names, addresses and kinds empty.
int ParseLinkHeaders(const void* data, size_t length, uint32_t seq, uint32_t portid, void* context);

}  // namespace vornix::adapters
