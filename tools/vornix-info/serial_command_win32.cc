#include <cstdio>

#include "commands.h"

namespace vornix_info {

// vornix-info serial reads the Linux sources (sysfs, udev, statfs) to name
// where each serial came from; on Windows "id" shows what the library got.
int RunSerialCommand(const Invocation& invocation) {
  if (invocation.json) {
    std::printf("{\"disk\": null, \"volume\": null, \"reason\": \"reported on Linux only\"}\n");
  } else {
    std::printf("serial sources are reported on Linux only; see \"id\"\n");
  }
  return kExitNoAnswer;
}

}  // namespace vornix_info
