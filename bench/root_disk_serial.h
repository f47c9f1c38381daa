// The anchor of the identity benchmarks: the sysfs file that holds the
// serial of the plain disk under "/", and one open, read and close of it.
#pragma once

#include <string>

namespace vornix::bench {

// The file, found once by the caller (the disk as util-linux finds it, the
// file as the tests' helper names it); empty when "/" is not on one disk.
std::string RootDiskSerialFile();

// Reads the file as a host would read it directly: open, read, close.
void ReadSerialFile(const char* path);

}  // namespace vornix::bench
