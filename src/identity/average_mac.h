#pragma once

#include "platform/platform.h"

namespace vornix {

// Writes the byte-wise average of the plain Ethernet adapters' hardware
// addresses into out[0..5] and answers 1; without one, writes the address
// of the last adapter described as "PPP Adaptor" (or zeros) and answers 0.
// When the IP Helper library is unavailable, writes nothing. Silent.
int GetAverageMAC(const Platform& platform, unsigned char* out);

}  // namespace vornix
