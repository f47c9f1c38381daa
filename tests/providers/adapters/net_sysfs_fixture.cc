/*
 * Builds an imitation of /sys out of directories, small attribute files and links, whose root
 * sysfs() hands to the code being tested. The constructor lays down the directories that the other
 * methods share; AddDevice then places a device on its bus, and AddLink hangs a network link below
 * it. MakeWireless writes through the class/net entry that AddLink made, so it has to come after
 * it. UpEthernetLink touches no files: it fills a record that AddLink can take.
 */
#include "net_sysfs_fixture.h"

#include <net/if.h>
#include <net/if_arp.h>

#include <cstring>

#include "common/hex_text.h"

namespace vornix::adapters::testing {

using ::vornix::testing::FileTree;

NetSysfsFixture::NetSysfsFixture() : sysfs_(tree_.root() + "/sys") {
  for (const char* dir : {"/devices/virtual/net", "/class/net", "/class/ieee80211/phy0"}) {
    FileTree::MakeDirectories(sysfs_ + dir);
  }
}

std::string NetSysfsFixture::AddDevice(const std::string& path, const std::string& bus,
                                       Attributes attributes) {
  std::string dir = sysfs_ + "/devices/" + path;
  FileTree::MakeDirectories(sysfs_ + "/bus/" + bus);
  FileTree::Link(dir + "/subsystem", sysfs_ + "/bus/" + bus);
  for (const auto& [name, content] : attributes) FileTree::Write(dir + "/" + name, content);
  return dir;
}

void NetSysfsFixture::AddLink(const std::string& device, const rtnl::LinkRecord& link) {
  std::string dir = sysfs_ + "/devices/" + device + "/net/" + link.name;
  FileTree::Write(dir + "/ifindex", std::to_string(link.index) + "\n");
  FileTree::Write(dir + "/address", HexText(link.address, link.address_length, ':') + "\n");
  FileTree::Link(dir + "/device", sysfs_ + "/devices/" + device);
  FileTree::Link(dir + "/subsystem", sysfs_ + "/class/net");
  FileTree::Link(sysfs_ + "/class/net/" + link.name, dir);
}

void NetSysfsFixture::MakeWireless(const std::string& name) {
  FileTree::Link(sysfs_ + "/class/net/" + name + "/phy80211", sysfs_ + "/class/ieee80211/phy0");
}

rtnl::LinkRecord UpEthernetLink(uint32_t index, const char* name) {
  rtnl::LinkRecord link;
  link.index = index;
  link.hardware_type = ARPHRD_ETHER;
  link.flags = IFF_UP | IFF_RUNNING;
  std::strncpy(link.name, name, sizeof link.name - 1);
  link.address_length = 6;
  // Only the low byte of index goes into the address: 30 gives 02:00:00:00:00:1e, and indexes 256
  // apart share one.
  const uint8_t address[6] = {0x02, 0, 0, 0, 0, static_cast<uint8_t>(index)};
  std::memcpy(link.address, address, sizeof address);
  return link;
}

}  // namespace vornix::adapters::testing
