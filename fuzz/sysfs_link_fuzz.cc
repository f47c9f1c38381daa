// The adapter provider's sysfs link readers on any attribute contents, in
// a fixture tree: a link under a PCI device or under a USB interface of a
// USB device on that PCI device. Checked against what the readers promise:
// a link is "shown" only when its ifindex and hardware address read as
// netlink reported them, and always when they read exactly so; the bus key
// is the PCI modalias, or usb:vVVVVpPPPP from the nearer USB device when
// it has both ids.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "scratch_tree.h"
#include "sysfs_link.h"

namespace {

using vornix::adapters::LinkRecord;
using vornix::fuzz::Require;
namespace fz = vornix::fuzz;

constexpr size_t kRead = 63;  // the readers read this much of an attribute

struct Tree {
  Tree() {
    sysfs = fz::ScratchRoot() + "/sys";
    pci = sysfs + "/devices/pci0000:00/0000:00:14.0";
    usb = pci + "/usb2/2-1";
    interface = usb + "/2-1:1.0";
    for (const std::string& dir : {pci + "/net/eth0", interface + "/net/eth0", sysfs + "/bus/pci",
                                   sysfs + "/bus/usb", sysfs + "/class/net"}) {
      fz::MakeDirectories(dir);
    }
    fz::Relink(pci + "/subsystem", sysfs + "/bus/pci");
    fz::Relink(usb + "/subsystem", sysfs + "/bus/usb");
    fz::Relink(interface + "/subsystem", sysfs + "/bus/usb");
    fz::Relink(pci + "/net/eth0/device", pci);
    fz::Relink(interface + "/net/eth0/device", interface);
  }
  std::string sysfs, pci, usb, interface;
};

std::string Read(std::string_view content) {
  return std::string(content.substr(0, kRead));
}

std::string AddressText(const LinkRecord& link) {
  std::string text;
  for (uint32_t i = 0; i < link.address_length; ++i) {
    char byte[4];
    std::snprintf(byte, sizeof byte, i == 0 ? "%02x" : ":%02x", link.address[i]);
    text += byte;
  }
  return text;
}

bool IsFourHex(std::string_view text) {
  if (text.size() == 5 && text.back() == '\n') text.remove_suffix(1);
  if (text.size() != 4) return false;
  for (char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Tree tree;
  if (size < 10) return 0;
  // Header: where the link sits, its ifindex, its address length and bytes.
  bool under_usb = data[0] & 1;
  bool exact = data[0] & 2;  // attributes written exactly as sysfs would
  LinkRecord link;
  std::memcpy(&link.index, data + 1, 4);
  link.address_length = data[5] % 9;
  std::memcpy(link.address, data + 6, 4);
  std::memcpy(link.address + 4, data + 2, 4);
  std::strcpy(link.name, "eth0");
  fz::Fields fields(data + 10, size - 10, '\xFF');
  std::string ifindex(fields.Next()), address(fields.Next()), modalias(fields.Next()),
      vendor(fields.Next()), product(fields.Next());
  if (exact) {
    ifindex = std::to_string(link.index) + "\n";
    address = AddressText(link) + "\n";
  }
  std::string net = (under_usb ? tree.interface : tree.pci) + "/net/eth0";
  fz::Relink(tree.sysfs + "/class/net/eth0", net);
  fz::WriteFile(net + "/ifindex", ifindex);
  fz::WriteFile(net + "/address", address);
  fz::WriteFile(tree.pci + "/modalias", modalias);
  fz::WriteFile(tree.usb + "/idVendor", vendor);
  fz::WriteFile(tree.usb + "/idProduct", product);

  const char* sysfs = tree.sysfs.c_str();
  bool shown = vornix::adapters::SysfsShowsLink(link, sysfs);
  std::string index_read = Read(ifindex), address_read = Read(address);
  if (shown) {
    Require(std::strtoul(index_read.c_str(), nullptr, 10) == link.index,
            "a shown link has the reported ifindex");
    Require(address_read.rfind(AddressText(link), 0) == 0, "a shown link has the reported address");
  }
  if (exact && link.index != 0) Require(shown, "a link read exactly as reported is shown");

  std::string key = vornix::adapters::SysfsBusModalias(link, sysfs);
  std::string pci_key = Read(modalias);
  if (!pci_key.empty() && pci_key.back() == '\n') pci_key.pop_back();
  bool usb_ids = under_usb && !Read(vendor).empty() && !Read(product).empty();
  if (!usb_ids) {
    Require(key == pci_key, "the key is the PCI device's modalias");
  } else if (IsFourHex(vendor) && IsFourHex(product)) {
    char expected[32];
    std::snprintf(expected, sizeof expected, "usb:v%04lXp%04lX",
                  std::strtoul(vendor.c_str(), nullptr, 16),
                  std::strtoul(product.c_str(), nullptr, 16));
    Require(key == expected, "the key is the USB device's ids");
  } else {
    Require(key.rfind("usb:v", 0) == 0, "a USB device with ids gives a USB key");
  }
  return 0;
}
