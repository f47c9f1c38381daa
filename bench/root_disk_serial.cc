/*
 * Turns the tests' root disk lookup into a plain path and provides the repeatable read that
 * benchmarks time against.
 */
#include "root_disk_serial.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <optional>

#include "root_disk.h"

namespace vornix::bench {

std::string RootDiskSerialFile() {
  std::optional<testing::RootDisk> disk = testing::FindRootDisk();
  return disk ? disk->serial_file : std::string();
}

void ReadSerialFile(const char* path) {
  char buffer[128];
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  // A failed open becomes -1, and read is not tried.
  ssize_t got = fd >= 0 ? read(fd, buffer, sizeof buffer) : -1;
  if (fd >= 0) close(fd);
  benchmark::DoNotOptimize(got);
}

}  // namespace vornix::bench
