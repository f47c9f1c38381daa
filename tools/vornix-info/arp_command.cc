#include <cstdio>
#include <cstring>

#include "commands.h"
#include "output.h"

namespace vornix_info {

// vornix-info arp <IPv4>: the neighbour's hardware address by ARP.
int RunArpCommand(const Invocation& invocation) {
  if (invocation.args.size() != 1) {
    std::fprintf(stderr, "usage: vornix-info arp <IPv4> [--json]\n");
    return kExitUsage;
  }
  std::optional<uint32_t> address = ParseIpv4(invocation.args[0]);
  if (!address) {
    std::fprintf(stderr, "vornix-info: not an IPv4 address: %s\n", invocation.args[0].c_str());
    return kExitUsage;
  }
  // GetReMoteIPMAC takes the address in network order: first octet first in memory.
  uint32_t value = *address;
  unsigned char bytes[4] = {
      static_cast<unsigned char>(value >> 24), static_cast<unsigned char>(value >> 16),
      static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value)};
  uint32_t network_order;
  static_assert(sizeof network_order == sizeof bytes);
  std::memcpy(&network_order, bytes, sizeof bytes);
  unsigned char mac[6] = {};
  bool resolved = invocation.module->get_remote_ip_mac(network_order, mac) == 1;
  std::string ip = FormatIpv4(value);
  if (invocation.json) {
    std::printf("{\"address\": %s, \"mac\": %s}\n", JsonString(ip).c_str(),
                resolved ? JsonString(FormatMac(mac, 6)).c_str() : "null");
  } else if (resolved) {
    std::printf("%s\n", FormatMac(mac, 6).c_str());
  } else {
    std::printf("%s: nobody answered\n", ip.c_str());
  }
  return resolved ? kExitOk : kExitNoAnswer;
}

}  // namespace vornix_info
