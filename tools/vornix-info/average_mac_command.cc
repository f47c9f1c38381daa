#include <cstdio>

#include "commands.h"
#include "identity/average_mac.h"
#include "output.h"

namespace vornix_info {

// vornix-info average-mac: the hardware-address part of the identity, as
// the library computes it when the disk serial is missing. The module does
// not export it, so this runs the library's own code, linked in.
int RunAverageMacCommand(const Invocation& invocation) {
  if (!invocation.args.empty()) {
    std::fprintf(stderr, "usage: vornix-info average-mac [--json]\n");
    return kExitUsage;
  }
  unsigned char out[6] = {};
  bool from_ethernet = vornix::GetAverageMAC(vornix::HostPlatform(), out) == 1;
  bool any = false;
  for (unsigned char byte : out) any = any || byte != 0;
  const char* source = from_ethernet ? "Ethernet adapters"
                       : any         ? "PPP Adaptor fallback"
                                     : "none (no Ethernet adapter, no fallback)";
  if (invocation.json) {
    std::printf("{\"mac\": %s, \"source\": %s}\n", JsonString(FormatMac(out, 6)).c_str(),
                JsonString(source).c_str());
  } else {
    std::printf("average mac: %s (from %s)\n", FormatMac(out, 6).c_str(), source);
  }
  return kExitOk;
}

}  // namespace vornix_info
