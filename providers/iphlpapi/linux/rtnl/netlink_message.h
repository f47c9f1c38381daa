// Netlink messages without I/O: building requests, walking the messages of
// a datagram, reading a message's attributes, and reading the answer to one
// request out of received bytes. Every reader of the provider goes through
// these, whether the bytes came from the kernel or from a recording.
#pragma once

#include <linux/netlink.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace vornix::rtnl {

// What a reader answers for each message, and what a datagram reader
// answers for a datagram: go on, the answer is complete, or failure (with
// errno set).
inline constexpr int kReadMore = 1;
inline constexpr int kReadDone = 0;
inline constexpr int kReadFailed = -1;

// Every request builder writes one message at the start of a buffer of at
// least kRequestBytes, zeroed first.
inline constexpr size_t kRequestBytes = 256;
struct Request {
  alignas(nlmsghdr) uint8_t bytes[kRequestBytes];
};

// A request header of type in request: NLM_F_REQUEST | flags, seq.
nlmsghdr* PutRequestHeader(Request* request, uint16_t type, uint16_t flags, uint32_t seq);
// Appends the fixed header of bytes after the message header, zeroed.
void* PutFixedHeader(nlmsghdr* message, size_t bytes);
// Appends an attribute of length bytes; a 32-bit one, in memory order.
void PutAttribute(nlmsghdr* message, uint16_t type, const void* payload, size_t length);
void PutU32Attribute(nlmsghdr* message, uint16_t type, uint32_t value);

// The error an NLMSG_ERROR message carries: 0 for an acknowledgement, the
// kernel's errno otherwise, EBADMSG when it is cut short, EPROTO for a
// value that is no negated errno.
int AnswerError(const nlmsghdr* message);

// Hands each whole message of [data, data + length) to visit(message),
// which answers kReadMore to go on. Returns the first other answer, else
// kReadMore; kReadFailed with EBADMSG when the datagram is not a run of
// whole, aligned messages (the kernel sends nothing else).
template <typename Visit>
int ForEachMessage(const void* data, size_t length, Visit visit) {
  auto* at = static_cast<const uint8_t*>(data);
  while (length > 0) {
    nlmsghdr header;
    if (length < sizeof header) break;
    std::memcpy(&header, at, sizeof header);
    if (header.nlmsg_len < sizeof header || header.nlmsg_len > length) break;
    int status = visit(reinterpret_cast<const nlmsghdr*>(at));
    if (status != kReadMore) return status;
    size_t step = NLMSG_ALIGN(header.nlmsg_len);
    if (step >= length) return kReadMore;
    at += step;
    length -= step;
  }
  if (length == 0) return kReadMore;
  errno = EBADMSG;
  return kReadFailed;
}

// An attribute's payload; payload null when it was not in the message.
struct Attribute {
  const uint8_t* payload = nullptr;
  size_t length = 0;
  explicit operator bool() const { return payload != nullptr; }
};

// Hands each attribute in [data, data + length) to visit(type, payload,
// payload_length); a cut attribute ends the walk.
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

// The fixed header of header_bytes after message's header; null when the
// message is too short to hold it.
const void* FixedHeader(const nlmsghdr* message, size_t header_bytes);

// The attributes that follow message's fixed header of header_bytes.
template <typename Visit>
void ForEachAttribute(const nlmsghdr* message, size_t header_bytes, Visit visit) {
  size_t offset = NLMSG_HDRLEN + NLMSG_ALIGN(header_bytes);
  if (message->nlmsg_len < offset) return;
  ForEachAttribute(reinterpret_cast<const uint8_t*>(message) + offset, message->nlmsg_len - offset,
                   visit);
}

// Collects the attributes into table[0..max] (the last of a type wins,
// types above max are ignored). False when message cannot hold its fixed
// header of header_bytes.
bool CollectAttributes(const nlmsghdr* message, size_t header_bytes, Attribute* table,
                       uint16_t max);
// The same for the attributes nested in one.
void CollectNested(const Attribute& nest, Attribute* table, uint16_t max);

// A fixed-size attribute's value; false when absent or of another size.
bool ReadU32(const Attribute& attribute, uint32_t* value);
bool ReadU64(const Attribute& attribute, uint64_t* value);

// Whether message belongs to the exchange of seq on port. A seq or port of
// 0 is not checked (notifications carry those of whichever request caused
// them).
inline bool OfExchange(const nlmsghdr* message, uint32_t seq, uint32_t port) {
  return (seq == 0 || message->nlmsg_seq == seq) && (port == 0 || message->nlmsg_pid == port);
}

// One message of an answer: kReadDone at NLMSG_DONE or an acknowledgement,
// kReadFailed with the kernel's errno at an NLMSG_ERROR, kReadMore for the
// kernel's own NLMSG_NOOP and NLMSG_OVERRUN; read(message) answers the rest.
template <typename Read>
int ReadAnswerMessage(const nlmsghdr* message, Read read) {
  if (message->nlmsg_type == NLMSG_DONE) return kReadDone;
  if (message->nlmsg_type == NLMSG_ERROR) {
    int error = AnswerError(message);
    if (error == 0) return kReadDone;
    errno = error;
    return kReadFailed;
  }
  if (message->nlmsg_type < NLMSG_MIN_TYPE) return kReadMore;
  return read(message);
}

// Reads one received datagram of the answer to the request of seq sent
// from port: kReadMore while the answer goes on, kReadDone at its end (or
// when read says so), kReadFailed with errno set: the kernel's error,
// ESRCH for a message of another port, EPROTO for another sequence number.
template <typename Read>
int ReadAnswer(const void* data, size_t length, uint32_t seq, uint32_t port, Read read) {
  return ForEachMessage(data, length, [&](const nlmsghdr* message) {
    if (!OfExchange(message, seq, port)) {
      errno = OfExchange(message, 0, port) ? EPROTO : ESRCH;
      return kReadFailed;
    }
    return ReadAnswerMessage(message, read);
  });
}

// A reader that appends what read_message gives of each message to the
// std::vector<Record> at context; kReadFailed with ENOMEM when memory ran
// out.
template <typename Record, bool (*read_message)(const nlmsghdr*, Record*)>
int AppendRead(const nlmsghdr* message, void* context) {
  Record record;
  if (!read_message(message, &record)) return kReadMore;
  try {
    static_cast<std::vector<Record>*>(context)->push_back(record);
  } catch (const std::bad_alloc&) {
    errno = ENOMEM;
    return kReadFailed;
  }
  return kReadMore;
}

}  // namespace vornix::rtnl
