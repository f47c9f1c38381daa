#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace vornix {

// Copies the hardware address of the first adapter carrying address (a
// DottedQuadValue; 0 picks the first plain Ethernet adapter) into mac.
// 1 when found; 0 otherwise, with mac untouched.
int GetIPMAC(const Platform& platform, uint32_t address, unsigned char* mac);

}  // namespace vornix
