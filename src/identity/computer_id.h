#pragma once

#include "VornixDllFun.h"
#include "platform/platform.h"

namespace vornix {

// The disk serial first; when it fails, the volume serial and then the MAC
// average, both always run, the result the OR of theirs.
int GetComputerID(const Platform& platform, ComputerIDRecord* id, unsigned char tag);

}  // namespace vornix
