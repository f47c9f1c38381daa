#pragma once

#include "VornixDllFun.h"
#include "platform/platform.h"

namespace vornix {

// Writes the volume serial number of drive C: (most significant byte first)
// and tag into bytes 0 to 4 of id, taken from the first file in the root of
// C: that can be opened and queried. 1 on success; 0 with the record
// untouched on failure. Silent.
int GetVolumeSerialID(const Platform& platform, ComputerIDRecord* id, unsigned char tag);

}  // namespace vornix
