/*
 * Lower-cases the name into a local copy first, so that the suffix test ignores case, then formats
 * the result into out.
 */
#include "common/library_name.h"

#include <cstdio>
#include <cstring>

namespace vornix::linux_platform {

bool SharedObjectName(const char* file_name, char* out, size_t out_size) {
  size_t length = std::strlen(file_name);
  if (length == 0 || std::strpbrk(file_name, "/\\") != nullptr) return false;
  char lower[256];
  if (length >= sizeof lower) return false;
  for (size_t i = 0; i <= length; ++i) {
    char c = file_name[i];
    lower[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  // A name that is just ".dll" keeps it, as dropping it would leave nothing.
  if (length > 4 && std::strcmp(lower + length - 4, ".dll") == 0) lower[length - 4] = '\0';
  int written = std::snprintf(out, out_size, "lib%s.so", lower);
  // snprintf returns the length it needed, so a result equal to out_size was already cut.
  return written > 0 && static_cast<size_t>(written) < out_size;
}

}  // namespace vornix::linux_platform
