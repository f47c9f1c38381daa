/*
 * Defines socket and sendto so that calls bound to them are counted, then passed on to the next
 * definition in symbol lookup order. The totals only grow, so a caller subtracts two readings.
 */
#include "socket_calls.h"

#include <dlfcn.h>
#include <sys/socket.h>

#include <atomic>

namespace {

std::atomic<long> opened{0};
std::atomic<long> sent{0};

template <typename F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int socket(int domain, int type, int protocol) {
  static auto next = Next<int (*)(int, int, int)>("socket");
  // Counted before the real call, so a failed attempt counts too.
  ++opened;
  return next(domain, type, protocol);
}

extern "C" ssize_t sendto(int fd, const void* data, size_t length, int flags, const sockaddr* to,
                          socklen_t to_length) {
  static auto next =
      Next<ssize_t (*)(int, const void*, size_t, int, const sockaddr*, socklen_t)>("sendto");
  ++sent;
  return next(fd, data, length, flags, to, to_length);
}

namespace vornix::test {

SocketCalls CountedSocketCalls() {
  return SocketCalls{opened.load(), sent.load()};
}

}  // namespace vornix::test
