// What sysfs knows about a link.
//
// /sys/class/net shows the network namespace that sysfs was mounted in,
// which need not be the calling thread's: a thread that entered another
// namespace still sees the mounting one's devices. So a link is looked up
// there only after checking that the entry of that name is the same device
// (same ifindex and hardware address) as the one netlink reported.
//
// sysfs is where sysfs is mounted: "/sys", or a fixture tree in tests.
#pragma once

#include <string>

#include "link_messages.h"

namespace vornix::adapters {

using rtnl::LinkRecord;

// The link's hardware address as sysfs (and ip) print it: "02:00:5e:10:00:01".
std::string HardwareAddressText(const LinkRecord& link);

// True when <sysfs>/class/net/<name> is this link.
bool SysfsShowsLink(const LinkRecord& link, const char* sysfs = "/sys");

// True when the link is a wireless (cfg80211) device. Only meaningful once
// SysfsShowsLink(link) holds.
bool SysfsLinkIsWireless(const LinkRecord& link, const char* sysfs = "/sys");

// The key the hardware database knows the link's device by: the modalias of
// the nearest PCI device above it ("pci:v00008086d000015B8..."), or
// "usb:vVVVVpPPPP" for the nearest USB device, whichever is closer (a USB
// adapter sits below its host controller's PCI device). Empty for none.
// Only meaningful once SysfsShowsLink(link) holds.
std::string SysfsBusModalias(const LinkRecord& link, const char* sysfs = "/sys");

}  // namespace vornix::adapters
