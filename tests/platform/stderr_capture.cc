/*
 * Runs a callable with standard error sent into a pipe, then returns what arrived there.
 */
#include "stderr_capture.h"

#include <unistd.h>

namespace vornix::linux_platform::testing {

std::string CaptureStderr(const std::function<void()>& run) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return "(no pipe)";
  int saved = dup(STDERR_FILENO);
  dup2(pipe_fds[1], STDERR_FILENO);
  // Descriptor 2 is now this process's one write end, so restoring it lets the read loop reach end
  // of file.
  close(pipe_fds[1]);
  run();
  dup2(saved, STDERR_FILENO);
  close(saved);
  std::string out;
  char buffer[256];
  for (ssize_t got; (got = read(pipe_fds[0], buffer, sizeof buffer)) > 0;) {
    out.append(buffer, static_cast<size_t>(got));
  }
  close(pipe_fds[0]);
  return out;
}

}  // namespace vornix::linux_platform::testing
