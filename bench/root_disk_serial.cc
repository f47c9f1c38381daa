#include "root_disk_serial.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

namespace vornix::bench {

std::string RootDiskSerialFile() {
  struct stat root;
  if (stat("/", &root) != 0 || major(root.st_dev) == 0) return {};
  char link[64];
  std::snprintf(link, sizeof link, "/sys/dev/block/%u:%u", major(root.st_dev), minor(root.st_dev));
  char resolved[PATH_MAX];
  if (realpath(link, resolved) == nullptr) return {};
  std::string disk = resolved;
  if (access((disk + "/partition").c_str(), F_OK) == 0) disk = disk.substr(0, disk.rfind('/'));
  for (const char* name : {"/serial", "/device/serial", "/device/vpd_pg80"}) {
    if (access((disk + name).c_str(), R_OK) == 0) return disk + name;
  }
  return {};
}

void ReadSerialFile(const char* path) {
  char buffer[128];
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  ssize_t got = fd >= 0 ? read(fd, buffer, sizeof buffer) : -1;
  if (fd >= 0) close(fd);
  benchmark::DoNotOptimize(got);
}

}  // namespace vornix::bench
