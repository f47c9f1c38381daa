// vornix-info serial: the disk serial as the module's disk-serial provider
// gives it, and the volume serial when the identity fell back to it.
#include <cstdio>
#include <cstring>
#include <string>

#include "commands.h"
#include "identity_probe.h"
#include "output.h"
#include "provider_library.h"
#include "vornix/diskserial.h"

namespace vornix_info {
namespace {

struct DiskFinding {
  bool found = false;
  std::string serial;
  bool asked = false;
  std::string provider;    // the file asked, or why none could be
  bool described = false;  // the provider told where it read
  VornixSerialOrigin origin = {};
};

DiskFinding AskDiskSerial(const HostModule& module) {
  DiskFinding finding;
  ProviderLibrary library;
  if (!OpenProviderLibrary(module, "diskserial.dll", &library, &finding.provider)) return finding;
  finding.asked = true;
  finding.provider = library.path;
  auto get = reinterpret_cast<GetSerialNumberFn>(ResolveProviderEntry(library, "GetSerialNumber"));
  char buffer[VORNIX_SERIAL_BUFFER_SIZE] = {};
  finding.found = get != nullptr && get(0, buffer) > 0;
  if (finding.found) finding.serial.assign(buffer, strnlen(buffer, sizeof buffer));
  // Optional: a provider without it is asked nothing more.
  auto describe = reinterpret_cast<DescribeSerialNumberFn>(
      ResolveProviderEntry(library, "DescribeSerialNumber"));
  finding.described = describe != nullptr;
  if (describe != nullptr) describe(0, &finding.origin);
  CloseProviderLibrary(&library);
  return finding;
}

}  // namespace

int RunSerialCommand(const Invocation& invocation) {
  if (!invocation.args.empty()) return UsageError("serial takes no arguments");
  // The identity call makes the module load its provider, and shows whether
  // it fell back to the volume serial (most significant byte first).
  IdentityProbe probe = ProbeIdentity(*invocation.module, 0);
  DiskFinding disk = AskDiskSerial(*invocation.module);
  bool volume = std::string(probe.number_source) == "volume serial";
  char hex[9] = {};
  const unsigned char* n = probe.record.number;
  std::snprintf(hex, sizeof hex, "%02X%02X%02X%02X", n[0], n[1], n[2], n[3]);
  const VornixSerialOrigin& origin = disk.origin;
  if (invocation.json) {
    std::string where = !disk.described ? ""
                                        : ", \"device\": " + JsonString(origin.disk) +
                                              ", \"choice\": " + JsonString(origin.choice) +
                                              ", \"source\": " + JsonString(origin.source);
    std::printf("{\"disk\": {\"serial\": %s, \"provider\": %s%s}, \"volume\": %s}\n",
                disk.found ? JsonString(disk.serial).c_str() : "null",
                JsonString(disk.provider).c_str(), where.c_str(),
                volume ? JsonString(hex).c_str() : "null");
  } else {
    std::printf("disk serial:   %s\n", disk.found ? disk.serial.c_str() : "none");
    if (disk.found) {
      std::printf("  drive 0, from %s\n", disk.provider.c_str());
    } else {
      std::printf("  drive 0: %s%s\n", disk.provider.c_str(), disk.asked ? " gives none" : "");
    }
    if (disk.described && origin.disk[0] != '\0') {
      std::printf("  disk %s (%s)%s%s\n", origin.disk, origin.choice,
                  origin.source[0] != '\0' ? ", read from " : ", which exposes no serial",
                  origin.source);
    }
    if (volume) {
      std::printf("volume serial: %s\n  identity bytes 0-3 (the disk serial was not read)\n", hex);
    } else {
      std::printf("volume serial: not shown (the module reads it only without a disk serial)\n");
    }
  }
  return disk.found || volume ? kExitOk : kExitNoAnswer;
}

}  // namespace vornix_info
