#include "namespace_key.h"

#include <unistd.h>

#include <cstring>

namespace vornix::adapters {

uint64_t CallingThreadNamespace() {
  // The link reads "net:[4026531840]". readlink costs about half a stat of
  // the same path, which would follow the link into the namespace file.
  char text[64];
  ssize_t length = readlink("/proc/thread-self/ns/net", text, sizeof text - 1);
  static constexpr char kPrefix[] = "net:[";
  constexpr size_t kPrefixLength = sizeof kPrefix - 1;
  if (length <= static_cast<ssize_t>(kPrefixLength) + 1 || text[length - 1] != ']') return 0;
  if (std::memcmp(text, kPrefix, kPrefixLength) != 0) return 0;
  uint64_t inode = 0;
  for (ssize_t i = kPrefixLength; i < length - 1; ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    inode = inode * 10 + static_cast<uint64_t>(text[i] - '0');
  }
  return inode;
}

}  // namespace vornix::adapters
