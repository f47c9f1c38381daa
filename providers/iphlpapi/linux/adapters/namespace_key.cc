#include "namespace_key.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>

#include "common/kernel_calls.h"

namespace vornix::adapters {
namespace {

// Digits of an inode or pid out of text[begin, end); 0 when not all digits.
uint64_t Number(const char* text, ssize_t begin, ssize_t end) {
  uint64_t value = 0;
  for (ssize_t i = begin; i < end; ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    value = value * 10 + static_cast<uint64_t>(text[i] - '0');
  }
  return begin < end ? value : 0;
}

// Whether /proc numbers tasks as this process does (it was mounted for our
// pid namespace): then /proc/<tid> is this thread. Checked once a process.
bool ProcNumbersOurTasks(pid_t pid) {
  static std::atomic<pid_t> checked_for{0};
  if (checked_for.load(std::memory_order_relaxed) == pid) return true;
  char text[32];
  ssize_t length = readlink("/proc/self", text, sizeof text);
  if (length <= 0 || Number(text, 0, length) != static_cast<uint64_t>(pid)) return false;
  checked_for.store(pid, std::memory_order_relaxed);
  return true;
}

// The path of the calling thread's namespace link. /proc/<tid> costs about
// two thirds of /proc/thread-self, which the kernel resolves as a link
// first; the tid is kept for the thread, and the pid tells when a fork
// made it another one.
const char* NamespaceLinkPath(char* buf, size_t size) {
  struct ThisThread {
    pid_t pid = 0;
    pid_t tid = 0;
  };
  // Initial-exec: in the static TLS block, which the loader sets aside at
  // load time. A thread_local of a library loaded at run time is otherwise
  // allocated at the thread's first use, and glibc ends the process when
  // that allocation fails.
  [[gnu::tls_model("initial-exec")]] thread_local ThisThread me;
  pid_t pid = getpid();
  if (me.pid != pid) me = ThisThread{pid, linux_platform::ThreadId()};
  if (!ProcNumbersOurTasks(pid)) return "/proc/thread-self/ns/net";
  std::snprintf(buf, size, "/proc/%d/ns/net", static_cast<int>(me.tid));
  return buf;
}

}  // namespace

uint64_t CallingThreadNamespace() {
  // The link reads "net:[4026531840]". readlink costs about half a stat of
  // the same path, which would follow the link into the namespace file.
  char path[48];
  char text[64];
  ssize_t length = readlink(NamespaceLinkPath(path, sizeof path), text, sizeof text - 1);
  static constexpr char kPrefix[] = "net:[";
  constexpr ssize_t kPrefixLength = sizeof kPrefix - 1;
  if (length <= kPrefixLength + 1 || text[length - 1] != ']') return 0;
  if (std::memcmp(text, kPrefix, kPrefixLength) != 0) return 0;
  return Number(text, kPrefixLength, length - 1);
}

}  // namespace vornix::adapters
