// A small sysfs tree of network devices in a temporary directory, shaped
// like the kernel's: devices under devices/ on their buses (a subsystem
// link each), links below them in net/, shown at class/net/.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "file_tree.h"
#include "link_messages.h"

namespace vornix::adapters::testing {

using Attributes = std::initializer_list<std::pair<const char*, const char*>>;

class NetSysfsFixture {
 public:
  NetSysfsFixture();

  // A device at devices/<path> on bus ("pci", "usb", "virtio"), with its
  // attribute files; answers its directory.
  std::string AddDevice(const std::string& path, const std::string& bus,
                        Attributes attributes = {});
  // link as a network device below the device at devices/<device>, with
  // its ifindex and address files, and shown at class/net/<name>.
  void AddLink(const std::string& device, const rtnl::LinkRecord& link);
  // Marks the link called name as a cfg80211 device (its phy80211 link).
  void MakeWireless(const std::string& name);

  const char* sysfs() const { return sysfs_.c_str(); }

 private:
  ::vornix::testing::FileTree tree_;
  std::string sysfs_;
};

// An Ethernet-framed link that is up, as netlink reports it, with the
// hardware address 02:00:00:00:00:<index>.
rtnl::LinkRecord UpEthernetLink(uint32_t index, const char* name);

}  // namespace vornix::adapters::testing
