#pragma once

#include <cstdint>

namespace vornix::linux_platform {

// The 32-bit serial of the filesystem that holds the open file fd (which
// may be an O_PATH descriptor). False when that filesystem has no stable
// serial.
bool VolumeSerialOf(int fd, uint32_t* serial);

}  // namespace vornix::linux_platform
