// The type and description of hardware links, read from a fixture sysfs
// tree and a hardware database of the test's own: what a host with such
// devices would show, without needing one.
#include "adapter_description.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string_view>

#include "net_sysfs_fixture.h"
#include "vornix/iphlpapi.h"

namespace vornix::adapters {
namespace {

using testing::NetSysfsFixture;
using testing::UpEthernetLink;

// What the system's hardware database says of these devices.
std::string FixtureDatabase(const char* modalias) {
  // Keys are prefixes of a modalias, so the subsystem and class parts after the device id do not
  // matter. With the USB controller and root hub listed too, a lookup that climbed past the
  // adapter would return one of their models and fail its case.
  static constexpr std::pair<std::string_view, const char*> kModels[] = {
      {"pci:v00001AF4d00001000", "Virtio network device"},
      {"pci:v00008086d000015B8", "Ethernet Connection (2) I219-V"},
      {"pci:v00008086d00002723", "Wi-Fi 6 AX200"},
      {"pci:v00008086d00009D2F", "Sunrise Point-LP USB 3.0 xHCI Controller"},
      {"usb:v1D6Bp0003", "3.0 root hub"},
      {"usb:v0BDAp8153", "RTL8153 Gigabit Ethernet Adapter"},
  };
  for (const auto& [prefix, model] : kModels) {
    if (std::string_view(modalias).starts_with(prefix)) return model;
  }
  // Empty stands for an unknown device; the cases below then expect the driver's or the
  // interface's name.
  return {};
}

// One row of the table: build fills a new fixture and returns the link, while type and description
// hold what DescribeAdapter must answer for it.
struct DescriptionCase {
  const char* what;
  // Builds the devices in the fixture and answers the link netlink reports.
  std::function<rtnl::LinkRecord(NetSysfsFixture&)> build;
  uint32_t type;
  const char* description;
};

const DescriptionCase kCases[] = {
    {"a virtio NIC: the model of the PCI device above its virtio device",
     [](NetSysfsFixture& sys) {
       sys.AddDevice("pci0000:00/0000:00:03.0", "pci",
                     {{"modalias", "pci:v00001AF4d00001000sv00001AF4sd00000001bc02sc00i00\n"}});
       // This modalias starts with virtio:, which no database key matches, so the model can only
       // come from the PCI parent, whose text starts with pci:v00001AF4d00001000.
       sys.AddDevice("pci0000:00/0000:00:03.0/virtio0", "virtio",
                     {{"modalias", "virtio:d00000001v00001AF4\n"}});
       rtnl::LinkRecord link = UpEthernetLink(2, "ens3");
       sys.AddLink("pci0000:00/0000:00:03.0/virtio0", link);
       return link;
     },
     VORNIX_IF_TYPE_ETHERNET, "Virtio network device"},
    {"an Intel e1000e on the PCI bus",
     [](NetSysfsFixture& sys) {
       sys.AddDevice("pci0000:00/0000:00:1f.6", "pci",
                     {{"modalias", "pci:v00008086d000015B8sv00008086sd00000000bc02sc00i00\n"},
                      {"vendor", "0x8086\n"},
                      {"device", "0x15b8\n"}});
       rtnl::LinkRecord link = UpEthernetLink(3, "eno1");
       sys.AddLink("pci0000:00/0000:00:1f.6", link);
       return link;
     },
     VORNIX_IF_TYPE_ETHERNET, "Ethernet Connection (2) I219-V"},
    {"a wireless link (phy80211) behind a PCI bridge",
     [](NetSysfsFixture& sys) {
       // The bridge's id has no entry in the database, so the model has to come from the device
       // below it, 0000:03:00.0.
       sys.AddDevice("pci0000:00/0000:00:1c.0", "pci",
                     {{"modalias", "pci:v00008086d00009D10sv00000000sd00000000bc06sc04i00\n"}});
       sys.AddDevice("pci0000:00/0000:00:1c.0/0000:03:00.0", "pci",
                     {{"modalias", "pci:v00008086d00002723sv00008086sd00000084bc02sc80i00\n"}});
       rtnl::LinkRecord link = UpEthernetLink(4, "wlp3s0");
       sys.AddLink("pci0000:00/0000:00:1c.0/0000:03:00.0", link);
       // The record itself looks like any Ethernet link; this mark in sysfs is what makes the
       // expected type wireless.
       sys.MakeWireless("wlp3s0");
       return link;
     },
     VORNIX_IF_TYPE_IEEE80211, "Wi-Fi 6 AX200"},
    {"a USB adapter: its own USB device, not the host controller or hub above it",
     [](NetSysfsFixture& sys) {
       const std::string xhci = "pci0000:00/0000:00:14.0";
       sys.AddDevice(xhci, "pci",
                     {{"modalias", "pci:v00008086d00009D2Fsv000017AAsd00002245bc0Csc03i30\n"}});
       // The USB devices carry no modalias, only two id files, so the key usb:v0BDAp8153 has to be
       // put together from 0bda and 8153, in upper case and without the newlines.
       sys.AddDevice(xhci + "/usb2", "usb", {{"idVendor", "1d6b\n"}, {"idProduct", "0003\n"}});
       sys.AddDevice(xhci + "/usb2/2-1", "usb", {{"idVendor", "0bda\n"}, {"idProduct", "8153\n"}});
       // The interface the driver bound to shares the bus but has no ids.
       sys.AddDevice(xhci + "/usb2/2-1/2-1:1.0", "usb", {{"bInterfaceClass", "ff\n"}});
       rtnl::LinkRecord link = UpEthernetLink(5, "enx020000000005");
       sys.AddLink(xhci + "/usb2/2-1/2-1:1.0", link);
       return link;
     },
     VORNIX_IF_TYPE_ETHERNET, "RTL8153 Gigabit Ethernet Adapter"},
    {"a device the database does not know: the interface name",
     [](NetSysfsFixture& sys) {
       // No key starts with pci:v000010EC and no driver is linked, which leaves the interface
       // name.
       sys.AddDevice("pci0000:00/0000:02:00.0", "pci",
                     {{"modalias", "pci:v000010ECd00008168sv00001043sd00008677bc02sc00i00\n"}});
       rtnl::LinkRecord link = UpEthernetLink(6, "enp2s0");
       sys.AddLink("pci0000:00/0000:02:00.0", link);
       return link;
     },
     VORNIX_IF_TYPE_ETHERNET, "enp2s0"},
    {"a device the database does not know, with its driver bound: the driver's name",
     [](NetSysfsFixture& sys) {
       // The modalias is the same as in the case before, so the driver link makes the difference.
       // Its target ends in r8169, and that last part is the expected description, ahead of the
       // interface name enp4s0.
       std::string device =
           sys.AddDevice("pci0000:00/0000:04:00.0", "pci",
                         {{"modalias", "pci:v000010ECd00008168sv00001043sd00008677bc02sc00i00\n"}});
       ::vornix::testing::FileTree::MakeDirectories(std::string(sys.sysfs()) +
                                                    "/bus/pci/drivers/r8169");
       ::vornix::testing::FileTree::Link(device + "/driver",
                                         std::string(sys.sysfs()) + "/bus/pci/drivers/r8169");
       rtnl::LinkRecord link = UpEthernetLink(8, "enp4s0");
       sys.AddLink("pci0000:00/0000:04:00.0", link);
       return link;
     },
     VORNIX_IF_TYPE_ETHERNET, "r8169"},
    {"a software link (a kind in the dump): its kind, though sysfs shows a driver of that name",
     [](NetSysfsFixture&) {
       rtnl::LinkRecord link = UpEthernetLink(10, "br0");
       // The kind takes precedence over the interface name br0.
       std::strcpy(link.kind, "bridge");
       return link;
     },
     VORNIX_IF_TYPE_ETHERNET, "bridge"},
    {"sysfs shows another device of that name (another namespace's): not read",
     [](NetSysfsFixture& sys) {
       sys.AddDevice("pci0000:00/0000:03:00.0", "pci",
                     {{"modalias", "pci:v00008086d00002723sv00008086sd00000084bc02sc80i00\n"}});
       sys.AddLink("pci0000:00/0000:03:00.0", UpEthernetLink(7, "wlan0"));
       sys.MakeWireless("wlan0");
       // Sysfs holds ifindex 7 while this record says 9. Reading it anyway would give the wireless
       // type and "Wi-Fi 6 AX200", so both checks in the test would fail.
       return UpEthernetLink(9, "wlan0");  // same name, another ifindex
     },
     VORNIX_IF_TYPE_ETHERNET, "wlan0"},
};

TEST(AdapterDescriptionTest, HardwareLinksAreDescribedFromSysfsAndTheDatabase) {
  for (const DescriptionCase& c : kCases) {
    SCOPED_TRACE(c.what);
    // A new tree for each case, so that no device or link of an earlier one can be found. The
    // answers are read from files under it, so it must live until DescribeAdapter returns.
    NetSysfsFixture sys;
    rtnl::LinkRecord link = c.build(sys);
    DescriptionSources sources;
    sources.sysfs = sys.sysfs();
    sources.look_up_model = FixtureDatabase;
    AdapterFacts facts = DescribeAdapter(link, &sources);
    // These are EXPECT rather than ASSERT, so one wrong case does not keep the later ones from
    // running.
    EXPECT_EQ(facts.type, c.type);
    EXPECT_EQ(facts.description, c.description);
  }
}

}  // namespace
}  // namespace vornix::adapters
