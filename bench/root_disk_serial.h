// The anchor of the identity benchmarks: the sysfs file that holds the
// serial of the plain disk under "/", and one open, read and close of it.
#pragma once

#include <string>

namespace vornix::bench {

// The file, found once by the caller; empty when "/" is on something else
// (a device-mapper or md layer, tmpfs, overlay).
std::string RootDiskSerialFile();

// Reads the file as a host would read it directly: open, read, close.
void ReadSerialFile(const char* path);

}  // namespace vornix::bench
