// File status and thread ids straight from the kernel. The C library's
// fstat, stat, fstatat and gettid are recent symbols (glibc 2.30 and 2.33;
// before, stat was an inline over __xstat), so code that must load on an
// older C library asks the kernel itself. On x86-64 and aarch64 the
// kernel's struct stat is the C library's.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

namespace vornix::linux_platform {

// fstatat(2): 0 and *status filled, or -1 with errno set.
inline int StatAt(int directory, const char* path, struct stat* status, int flags) noexcept {
  return static_cast<int>(syscall(SYS_newfstatat, directory, path, status, flags));
}

// stat(2), following a final link.
inline int StatPath(const char* path, struct stat* status) noexcept {
  return StatAt(AT_FDCWD, path, status, 0);
}

// fstat(2).
inline int StatFd(int fd, struct stat* status) noexcept {
  return StatAt(fd, "", status, AT_EMPTY_PATH);
}

// gettid(2): the calling thread's id.
inline pid_t ThreadId() noexcept {
  return static_cast<pid_t>(syscall(SYS_gettid));
}

}  // namespace vornix::linux_platform
