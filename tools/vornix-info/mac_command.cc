/*
 * Answers the mac subcommand by turning its argument into an address value, asking the module's
 * GetIPMAC and printing the six bytes or saying that there are none.
 */
#include <cstdio>

#include "commands.h"
#include "output.h"

namespace vornix_info {

// vornix-info mac <IPv4 | 0>: the local adapter's hardware address.
int RunMacCommand(const Invocation& invocation) {
  std::vector<std::string> args = invocation.args;
  // The overview passes no arguments, so it asks for address 0; a user who leaves the argument out
  // gets a usage error.
  if (args.empty() && invocation.summary) args.push_back("0");
  if (args.size() != 1) return UsageError("mac takes one IPv4 address, or 0");
  std::optional<uint32_t> address = args[0] == "0" ? 0u : ParseIpv4(args[0]);
  if (!address) return UsageError("not an IPv4 address: " + Quoted(args[0]));
  unsigned char mac[8] = {};
  bool found = invocation.module->get_ip_mac(*address, mac) == 1;
  std::string label = *address == 0 ? "first Ethernet adapter" : FormatIpv4(*address);
  if (invocation.json) {
    std::printf("{\"address\": %s, \"mac\": %s}\n", JsonString(FormatIpv4(*address)).c_str(),
                found ? JsonString(FormatMac(mac, 6)).c_str() : "null");
  } else if (found) {
    std::printf("mac of %s: %s\n", label.c_str(), FormatMac(mac, 6).c_str());
  } else {
    std::printf("mac of %s: no local adapter has it\n", label.c_str());
  }
  return found ? kExitOk : kExitNoAnswer;
}

}  // namespace vornix_info
