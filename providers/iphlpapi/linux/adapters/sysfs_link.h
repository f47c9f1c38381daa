// What sysfs knows about a link.
//
// /sys/class/net shows the network namespace that sysfs was mounted in,
// which need not be the calling thread's: a thread that entered another
// namespace still sees the mounting one's devices. So a link is looked up
// there only after checking that the entry of that name is the same device
// (same ifindex and hardware address) as the one netlink reported.
#pragma once

#include <string>

#include "link_messages.h"

namespace vornix::adapters {

using rtnl::LinkRecord;

// The link's hardware address as sysfs (and ip) print it: "02:00:5e:10:00:01".
std::string HardwareAddressText(const LinkRecord& link);

// True when /sys/class/net/<name> is this link.
bool SysfsShowsLink(const LinkRecord& link);

// True when the link is a wireless (cfg80211) device. Only meaningful once
// SysfsShowsLink(link) holds.
bool SysfsLinkIsWireless(const LinkRecord& link);

}  // namespace vornix::adapters
