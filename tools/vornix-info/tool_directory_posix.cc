/*
 * Finds the running executable's folder through the /proc/self/exe link.
 */
#include "tool_directory.h"

#include <limits.h>
#include <unistd.h>

namespace vornix_info {

std::string ToolDirectory() {
  char self[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return {};
  std::string path(self, static_cast<size_t>(length));
  // Keeps the slash: "/opt/bin/tool" gives "/opt/bin/".
  return path.substr(0, path.rfind('/') + 1);
}

}  // namespace vornix_info
