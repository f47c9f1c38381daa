// Helpers of the message readers: walking a message's attributes and
// collecting the records read from a datagram.
#pragma once

#include <libmnl/libmnl.h>
#include <linux/netlink.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace vornix::rtnl {

// Hands each attribute in [data, data + length) to visit(type, payload,
// payload_length); a cut attribute ends the walk, as libmnl's walk does.
// Inline because it runs for every attribute of every link of every call
// (some forty a link), where libmnl's walk calls into the shared library
// several times an attribute.
template <typename Visit>
void ForEachAttribute(const void* data, size_t length, Visit visit) {
  auto* at = static_cast<const uint8_t*>(data);
  while (length >= sizeof(nlattr)) {
    nlattr attribute;
    std::memcpy(&attribute, at, sizeof attribute);
    if (attribute.nla_len < sizeof(nlattr) || attribute.nla_len > length) return;
    visit(static_cast<uint16_t>(attribute.nla_type & NLA_TYPE_MASK), at + NLA_HDRLEN,
          static_cast<size_t>(attribute.nla_len - NLA_HDRLEN));
    size_t step = NLA_ALIGN(attribute.nla_len);
    if (step >= length) return;
    at += step;
    length -= step;
  }
}

// The attributes that follow message's fixed header of header_bytes.
template <typename Visit>
void ForEachAttribute(const nlmsghdr* message, size_t header_bytes, Visit visit) {
  size_t offset = NLMSG_HDRLEN + NLMSG_ALIGN(header_bytes);
  if (message->nlmsg_len < offset) return;
  ForEachAttribute(reinterpret_cast<const uint8_t*>(message) + offset, message->nlmsg_len - offset,
                   visit);
}

// Whether libmnl can walk the datagram without reading past it. libmnl
// 1.0.4 reads nlmsg_len as an int, so a header claiming 2 GiB or more passes
// its check and the walk steps far outside the datagram; and it parses
// attributes up to the length rounded up to 4, so a last message whose
// length is not a multiple of 4 lets it read up to 3 bytes past the end.
// The kernel sends neither; such a datagram is refused as malformed.
inline bool WalkableDatagram(const void* datagram, size_t length) {
  auto* bytes = static_cast<const uint8_t*>(datagram);
  size_t offset = 0;
  while (length - offset >= sizeof(nlmsghdr)) {
    uint32_t message_length;
    std::memcpy(&message_length, bytes + offset, sizeof message_length);
    if (message_length >= 0x80000000u) return false;
    size_t rest = length - offset;
    if (message_length < sizeof(nlmsghdr) || message_length > rest) return true;  // libmnl stops
    size_t aligned = NLMSG_ALIGN(message_length);
    if (aligned > rest) return false;
    offset += aligned;
  }
  return true;
}

// mnl_cb_run on a datagram that libmnl can walk safely; MNL_CB_ERROR with
// errno EBADMSG otherwise.
inline int RunCallbacks(const void* datagram, size_t length, unsigned int seq, unsigned int port,
                        mnl_cb_t callback, void* data) {
  if (!WalkableDatagram(datagram, length)) {
    errno = EBADMSG;
    return MNL_CB_ERROR;
  }
  return mnl_cb_run(datagram, length, seq, port, callback, data);
}

// A message callback for mnl_cb_run: reads each message with read_message and
// appends what it gives to the std::vector<Record> at context. MNL_CB_OK,
// or MNL_CB_ERROR with errno ENOMEM when memory ran out (libmnl is C, so no
// exception may travel through it).
template <typename Record, bool (*read_message)(const nlmsghdr*, Record*)>
int AppendRead(const nlmsghdr* message, void* context) {
  Record record;
  if (!read_message(message, &record)) return MNL_CB_OK;
  try {
    static_cast<std::vector<Record>*>(context)->push_back(record);
  } catch (...) {
    errno = ENOMEM;
    return MNL_CB_ERROR;
  }
  return MNL_CB_OK;
}

}  // namespace vornix::rtnl
