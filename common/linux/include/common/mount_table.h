// Lines of the kernel's mount table (/proc/self/mountinfo), read by the
// volume serial source and by the disk-serial provider.
#pragma once

#include <cstddef>
#include <string_view>

namespace vornix::linux_platform {

// The fields of one mount, as views into the line, still escaped.
struct MountEntry {
  unsigned major = 0;  // the filesystem's device number
  unsigned minor = 0;
  std::string_view mount_point;
  std::string_view type;           // "ext4", "overlay"; empty when the line was cut
  std::string_view source;         // empty when the line was cut before it ended
  std::string_view super_options;  // "rw,lowerdir=..."; empty with source
};

// "ID PARENT MAJ:MIN ROOT POINT OPTIONS [TAGS...] - TYPE SOURCE SUPER".
// False when line is no such line; a line cut after its mount point still
// gives the fields it holds.
bool ParseMountLine(std::string_view line, MountEntry* entry);

// field with its \ooo escapes (three octal digits: the table's blanks,
// tabs, line ends and backslashes) decoded, NUL-terminated, into out of
// room bytes. False, with out unusable, when it does not fit.
bool UnescapeMountField(std::string_view field, char* out, size_t room);

}  // namespace vornix::linux_platform
