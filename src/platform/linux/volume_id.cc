#include "volume_id.h"

#include <sys/statfs.h>

#include <cstring>

namespace vornix::linux_platform {

bool VolumeSerialOf(int fd, uint32_t* serial) {
  struct statfs info;
  if (fstatfs(fd, &info) != 0) return false;
  int words[2];
  std::memcpy(words, &info.f_fsid, sizeof words);
  if (words[0] == 0 && words[1] == 0) return false;
  *serial = static_cast<uint32_t>(words[0]);
  return true;
}

}  // namespace vornix::linux_platform
