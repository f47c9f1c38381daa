#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace vornix {

// Resolves address (network order) by ARP and copies 6 bytes into mac.
// 1 when resolved; 0 otherwise, with mac untouched.
int GetReMoteIPMAC(const Platform& platform, uint32_t address, unsigned char* mac);

}  // namespace vornix
