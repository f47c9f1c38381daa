#include "netlink_dump.h"

#include <linux/netlink.h>

#include <cerrno>
#include <ctime>

namespace vornix::adapters {
namespace {

// Big enough for any datagram the kernel sends in a dump (it sizes them to
// the reader's buffer, up to 32 KiB), so nothing is ever truncated.
constexpr size_t kReceiveBytes = 32768;

// A sequence number that differs between calls and between sockets, so a
// late answer to an earlier request is never taken for ours.
uint32_t NextSeq(NetlinkSocket* socket) {
  if (socket->last_seq == 0) socket->last_seq = static_cast<uint32_t>(time(nullptr));
  return ++socket->last_seq;
}

}  // namespace

bool OpenNetlinkSocket(NetlinkSocket* out) {
  out->socket = mnl_socket_open2(NETLINK_ROUTE, SOCK_CLOEXEC);
  if (out->socket == nullptr) return false;
  if (mnl_socket_bind(out->socket, 0, MNL_SOCKET_AUTOPID) < 0) {
    CloseNetlinkSocket(out);
    return false;
  }
  out->portid = mnl_socket_get_portid(out->socket);
  return true;
}

void CloseNetlinkSocket(NetlinkSocket* socket) {
  if (socket->socket != nullptr) mnl_socket_close(socket->socket);
  socket->socket = nullptr;
}

bool DumpInterrupted(const void* data, size_t length) {
  auto* message = static_cast<const nlmsghdr*>(data);
  int left = static_cast<int>(length);
  for (; mnl_nlmsg_ok(message, left); message = mnl_nlmsg_next(message, &left)) {
    if (message->nlmsg_flags & NLM_F_DUMP_INTR) return true;
  }
  return false;
}

DumpStatus RunDump(NetlinkSocket* socket, nlmsghdr* request, DumpParser parse, void* context) {
  request->nlmsg_seq = NextSeq(socket);
  if (mnl_socket_sendto(socket->socket, request, request->nlmsg_len) < 0) {
    return DumpStatus::kFailed;
  }
  alignas(nlmsghdr) char buffer[kReceiveBytes];
  bool interrupted = false;
  for (;;) {
    ssize_t got = mnl_socket_recvfrom(socket->socket, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return DumpStatus::kFailed;
    size_t length = static_cast<size_t>(got);
    interrupted = interrupted || DumpInterrupted(buffer, length);
    int step = parse(buffer, length, request->nlmsg_seq, socket->portid, context);
    if (step == MNL_CB_STOP) break;
    if (step < MNL_CB_OK) return DumpStatus::kFailed;
  }
  return interrupted ? DumpStatus::kInterrupted : DumpStatus::kComplete;
}

}  // namespace vornix::adapters
