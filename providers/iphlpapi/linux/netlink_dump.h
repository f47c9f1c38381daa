// One rtnetlink dump: the request goes out, every reply datagram goes to a
// parser. Transport only; turning messages into records is the parser's job,
// so the same parser also reads dumps recorded to a file.
#pragma once

#include <libmnl/libmnl.h>

#include <cstddef>
#include <cstdint>

namespace vornix::adapters {

// What a parser answers for one datagram: MNL_CB_OK for more to come,
// MNL_CB_STOP at the end of the dump, MNL_CB_ERROR (errno set) on failure.
using DumpParser = int (*)(const void* data, size_t length, uint32_t seq, uint32_t portid,
                           void* context);

enum class DumpStatus { kComplete, kInterrupted, kFailed };

struct NetlinkSocket {
  mnl_socket* socket = nullptr;
  uint32_t portid = 0;
  uint32_t last_seq = 0;
};

// Opens and binds a NETLINK_ROUTE socket in the calling thread's namespace.
bool OpenNetlinkSocket(NetlinkSocket* out);
void CloseNetlinkSocket(NetlinkSocket* socket);

// Sends request (its nlmsg_seq is assigned here) and feeds each reply
// datagram to parse until the end of the dump. kInterrupted when the kernel
// flagged the dump as inconsistent (NLM_F_DUMP_INTR); the dump is read to its
// end either way, so the socket stays usable.
DumpStatus RunDump(NetlinkSocket* socket, nlmsghdr* request, DumpParser parse, void* context);

// True when any message in data carries NLM_F_DUMP_INTR.
bool DumpInterrupted(const void* data, size_t length);

}  // namespace vornix::adapters
