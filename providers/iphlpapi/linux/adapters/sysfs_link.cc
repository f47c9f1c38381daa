#include "sysfs_link.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "common/hex_text.h"

namespace vornix::adapters {
namespace {

std::string LinkPath(const LinkRecord& link, const char* leaf) {
  return std::string("/sys/class/net/") + link.name + "/" + leaf;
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

}  // namespace

std::string HardwareAddressText(const LinkRecord& link) {
  return HexText(link.address, link.address_length, ':');
}

bool SysfsShowsLink(const LinkRecord& link) {
  if (link.name[0] == '\0' || link.name[0] == '.') return false;
  std::string index = ReadAttribute(LinkPath(link, "ifindex"));
  if (index.empty() || std::strtoul(index.c_str(), nullptr, 10) != link.index) return false;
  std::string expected = HardwareAddressText(link);
  std::string shown = ReadAttribute(LinkPath(link, "address"));
  if (shown.compare(0, expected.size(), expected) != 0) return false;
  // Only the first 8 bytes of a longer address were kept: a prefix match is all there is.
  return link.address_length == sizeof link.address || shown.size() == expected.size() ||
         shown[expected.size()] == '\n';
}

bool SysfsLinkIsWireless(const LinkRecord& link) {
  return access(LinkPath(link, "phy80211").c_str(), F_OK) == 0;
}

}  // namespace vornix::adapters
