#pragma once

#include <cstdint>

#include "VornixDllFun.h"
#include "platform/platform.h"

namespace vornix {

// With records null, *count receives the number of Ethernet adapters; with
// an array, record n is filled for the n-th Ethernet adapter and *count
// receives how many. *count is 0 after any failure. Always 1.
int GetNameAndMAC(const Platform& platform, NameAndMACRecord* records, int32_t* count);

}  // namespace vornix
