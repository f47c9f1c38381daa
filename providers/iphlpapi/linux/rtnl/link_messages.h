// Links as rtnetlink reports them (RTM_NEWLINK messages of a dump or of a
// single-link query), read without I/O.
#pragma once

#include <linux/netlink.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "netlink_message.h"

namespace vornix::rtnl {

struct LinkRecord {
  uint32_t index = 0;           // ifindex; 0 until a link was read
  uint16_t hardware_type = 0;   // ARPHRD_*
  uint32_t flags = 0;           // IFF_*
  char name[16] = {};           // IFNAMSIZ
  uint32_t address_length = 0;  // at most 8; longer hardware addresses are cut
  uint8_t address[8] = {};
  char kind[32] = {};  // IFLA_INFO_KIND ("veth", "bridge"), empty for hardware
};

// Requests: every link, statistics left out; one link by index.
nlmsghdr* PutLinkDump(Request* request, uint32_t seq);
nlmsghdr* PutLinkQuery(Request* request, uint32_t seq, uint32_t ifindex);

// Reads an RTM_NEWLINK message into *link; with_attributes false reads only
// its header (index, type, flags). False for any other message.
bool ReadLinkMessage(const nlmsghdr* message, bool with_attributes, LinkRecord* link);

// A datagram reader (ReadAnswer, netlink_message.h): appends the links of
// one datagram of the dump of seq on portid to the std::vector<LinkRecord>
// at context.
int ParseLinkDatagram(const void* data, size_t length, uint32_t seq, uint32_t portid,
                      void* context);

}  // namespace vornix::rtnl
