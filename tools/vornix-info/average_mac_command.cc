#include <cstdio>
#include <string>

#include "commands.h"
#include "identity_probe.h"
#include "output.h"

namespace vornix_info {

// vornix-info average-mac: the hardware-address part of the identity. The
// module writes it into bytes 5 to 10 only when the disk serial cannot be
// read, and exports it no other way, so otherwise it is not shown.
int RunAverageMacCommand(const Invocation& invocation) {
  if (!invocation.args.empty()) return UsageError("average-mac takes no arguments");
  IdentityProbe probe = ProbeIdentity(*invocation.module, 0);
  // Without a disk serial the module writes the average; with one it writes
  // none, and saying so is the answer.
  bool disk_serial = std::string(probe.number_source) == "disk serial";
  const char* why = disk_serial ? "the disk serial was read, so the identity holds no average"
                                : "the module wrote no adapter address";
  std::string mac = FormatMac(probe.record.mac, sizeof probe.record.mac);
  if (invocation.json) {
    std::printf("{\"mac\": %s, \"source\": %s}\n",
                probe.mac_written ? JsonString(mac).c_str() : "null",
                JsonString(probe.mac_written ? "identity bytes 5-10" : why).c_str());
  } else if (probe.mac_written) {
    std::printf("average mac: %s (identity bytes 5-10)\n", mac.c_str());
  } else {
    std::printf("average mac: not shown (%s)\n", why);
  }
  return probe.mac_written || disk_serial ? kExitOk : kExitNoAnswer;
}

}  // namespace vornix_info
