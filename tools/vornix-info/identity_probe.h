// One GetComputerID call, with what can be told about where its bytes came
// from.
#pragma once

#include <string>

#include "host_module.h"

namespace vornix_info {

struct IdentityProbe {
  int result = 0;
  ComputerIDRecord record = {};  // bytes no source wrote read 0
  bool number_written = false;   // bytes 0-3
  bool mac_written = false;      // bytes 5-10
  const char* number_source = "none";
  std::string provider;  // the disk-serial provider asked, or why none was
};

// Calls GetComputerID(tag), then asks the disk-serial provider that the
// module uses whether drive 0 gives a serial: when it does, bytes 0-3 are
// the disk serial's, otherwise the volume serial's.
IdentityProbe ProbeIdentity(const HostModule& module, unsigned char tag);

}  // namespace vornix_info
