#include "sysfs_link.h"

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/hex_text.h"

namespace vornix::adapters {
namespace {

std::string LinkPath(const char* sysfs, const LinkRecord& link, const char* leaf) {
  return std::string(sysfs) + "/class/net/" + link.name + "/" + leaf;
}

// Reads a small sysfs attribute; empty on any failure.
std::string ReadAttribute(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  char text[64];
  ssize_t got = read(fd, text, sizeof text - 1);
  close(fd);
  if (got <= 0) return {};
  return std::string(text, static_cast<size_t>(got));
}

std::string WithoutNewline(std::string text) {
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// The directory path names with every symbolic link followed; empty when it
// does not exist.
std::string Resolved(const std::string& path) {
  char* resolved = realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return {};
  std::string text = resolved;
  free(resolved);
  return text;
}

// The bus a sysfs device directory belongs to ("pci", "usb"), as the name
// its subsystem link points to; empty for none.
std::string Subsystem(const std::string& device) {
  char target[PATH_MAX];
  ssize_t got = readlink((device + "/subsystem").c_str(), target, sizeof target);
  if (got <= 0 || static_cast<size_t>(got) == sizeof target) return {};
  std::string text(target, static_cast<size_t>(got));
  return text.substr(text.rfind('/') + 1);
}

}  // namespace

std::string HardwareAddressText(const LinkRecord& link) {
  return HexText(link.address, link.address_length, ':');
}

bool SysfsShowsLink(const LinkRecord& link, const char* sysfs) {
  if (link.name[0] == '\0' || link.name[0] == '.') return false;
  std::string index = ReadAttribute(LinkPath(sysfs, link, "ifindex"));
  if (index.empty() || std::strtoul(index.c_str(), nullptr, 10) != link.index) return false;
  std::string expected = HardwareAddressText(link);
  std::string shown = ReadAttribute(LinkPath(sysfs, link, "address"));
  if (shown.compare(0, expected.size(), expected) != 0) return false;
  // Only the first 8 bytes of a longer address were kept: a prefix match is all there is.
  return link.address_length == sizeof link.address || shown.size() == expected.size() ||
         shown[expected.size()] == '\n';
}

bool SysfsLinkIsWireless(const LinkRecord& link, const char* sysfs) {
  return access(LinkPath(sysfs, link, "phy80211").c_str(), F_OK) == 0;
}

std::string SysfsBusModalias(const LinkRecord& link, const char* sysfs) {
  std::string devices = Resolved(std::string(sysfs) + "/devices");
  std::string device = Resolved(LinkPath(sysfs, link, "device"));
  if (devices.empty()) return {};
  // From the link's device up to (not including) sysfs/devices.
  for (; device.size() > devices.size() + 1 && device.compare(0, devices.size(), devices) == 0 &&
         device[devices.size()] == '/';
       device.resize(device.rfind('/'))) {
    std::string bus = Subsystem(device);
    if (bus == "pci") return WithoutNewline(ReadAttribute(device + "/modalias"));
    if (bus != "usb") continue;
    // USB interfaces share the bus; only the device itself has its ids.
    std::string vendor = ReadAttribute(device + "/idVendor");
    std::string product = ReadAttribute(device + "/idProduct");
    if (vendor.empty() || product.empty()) continue;
    char key[32];
    std::snprintf(key, sizeof key, "usb:v%04lXp%04lX", std::strtoul(vendor.c_str(), nullptr, 16),
                  std::strtoul(product.c_str(), nullptr, 16));
    return key;
  }
  return {};
}

}  // namespace vornix::adapters
