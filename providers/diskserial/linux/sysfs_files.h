// Small read-only helpers over sysfs-like trees: bounded reads into the
// caller's buffers, links resolved one at a time, directories listed in
// name order. Only ListNames uses the heap.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "sys_path.h"

namespace vornix::diskserial {

// The most of an attribute file that is read.
inline constexpr size_t kAttributeSize = 512;

// Up to room bytes of the file at path into buffer: the number of bytes
// read, or -1 when the file cannot be opened or read.
ssize_t ReadSmallFile(const char* path, char* buffer, size_t room);

// The text of the attribute file at path (as TrimSerial leaves it), a view
// into buffer; false when the file cannot be read.
bool ReadAttribute(const SysPath& path, char (&buffer)[kAttributeSize], std::string_view* text);

// True when the attribute file at path reads value.
bool AttributeIs(const SysPath& path, std::string_view value);

bool PathExists(const SysPath& path);

// Where the link at path leads, its one readlink resolved lexically (as
// sysfs links name real directories); path itself when it is no link.
// False when path does not exist or the result would not fit.
bool LinkTarget(const SysPath& path, SysPath* target);

// The names in directory, without "." and "..", in name order (numbers
// inside names compare by value: nvme2n1 before nvme10n1).
std::vector<std::string> ListNames(const SysPath& directory);

}  // namespace vornix::diskserial
