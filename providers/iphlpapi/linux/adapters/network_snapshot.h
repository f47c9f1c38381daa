// The links and IPv4 addresses of the calling thread's network namespace,
// read by one dump of each.
#pragma once

#include <vector>

#include "address_messages.h"
#include "link_messages.h"
#include "netlink_socket.h"

namespace vornix::adapters {

using rtnl::AddressRecord;
using rtnl::LinkRecord;
using rtnl::NetlinkSocket;

struct NetworkSnapshot {
  std::vector<LinkRecord> links;         // in the kernel's order
  std::vector<AddressRecord> addresses;  // in the kernel's order
};

// Dumps links then addresses on socket. When the kernel flags either dump
// as interrupted (the configuration changed under it), both are read again,
// a few times at most. False when no consistent pair could be read. With
// headers_only, links carry only what their message header holds (index,
// type, flags): enough to size the list.
bool FetchNetworkSnapshot(NetlinkSocket& socket, bool headers_only, NetworkSnapshot* out);

}  // namespace vornix::adapters
