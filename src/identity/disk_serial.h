#pragma once

#include <cstdint>

#include "VornixDllFun.h"
#include "platform/platform.h"

namespace vornix {

// Folds a serial number text into a number: '-' is skipped, every other
// character multiplies by 10 and adds its digit value ('1'-'9' are 1-9,
// letters 10-35 in either case, anything else 0). A result above 0x0FFFFFFF,
// read as signed, is reduced modulo 0x10000000.
uint64_t FoldSerialText(const char* text);

// Reads the first hard disk's serial through "diskserial.dll" and writes the
// low 32 bits of its fold (least significant byte first) and tag into bytes
// 0 to 4 of id. 1 on success; 0 with the record untouched on failure.
int GetDiskSerialID(const Platform& platform, ComputerIDRecord* id, unsigned char tag);

}  // namespace vornix
