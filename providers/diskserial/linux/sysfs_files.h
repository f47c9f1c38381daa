// Small read-only helpers over sysfs-like trees: bounded reads, links
// resolved, directories listed in name order.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vornix::diskserial {

// Up to limit bytes of the file at path; nullopt when it cannot be read.
std::optional<std::string> ReadSmallFile(const std::string& path, size_t limit = 512);

// The file's text with surrounding blanks and line ends removed.
std::optional<std::string> ReadAttribute(const std::string& path);

bool PathExists(const std::string& path);

// The path with every link resolved; nullopt when it does not exist.
std::optional<std::string> CanonicalPath(const std::string& path);

// The directory part of path ("/a/b" gives "/a").
std::string ParentPath(const std::string& path);
// The last component of path ("/a/b" gives "b").
std::string BaseName(const std::string& path);

// The names in directory, without "." and "..", in name order (numbers
// inside names compare by value: nvme2n1 before nvme10n1).
std::vector<std::string> ListNames(const std::string& directory);

}  // namespace vornix::diskserial
