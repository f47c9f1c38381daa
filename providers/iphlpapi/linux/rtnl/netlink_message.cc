#include "netlink_message.h"

namespace vornix::rtnl {

namespace {

// The largest errno a kernel has (MAX_ERRNO).
constexpr int kLargestErrno = 4095;

}  // namespace

nlmsghdr* PutRequestHeader(Request* request, uint16_t type, uint16_t flags, uint32_t seq) {
  std::memset(request->bytes, 0, sizeof request->bytes);
  auto* message = reinterpret_cast<nlmsghdr*>(request->bytes);
  message->nlmsg_len = NLMSG_HDRLEN;
  message->nlmsg_type = type;
  message->nlmsg_flags = static_cast<uint16_t>(NLM_F_REQUEST | flags);
  message->nlmsg_seq = seq;
  return message;
}

// The builders write into a zeroed Request far larger than any request, so
// appending needs no bounds check beyond the one below.
void* PutFixedHeader(nlmsghdr* message, size_t bytes) {
  auto* at = reinterpret_cast<uint8_t*>(message) + NLMSG_ALIGN(message->nlmsg_len);
  message->nlmsg_len = static_cast<uint32_t>(NLMSG_ALIGN(message->nlmsg_len) + NLMSG_ALIGN(bytes));
  return at;
}

void PutAttribute(nlmsghdr* message, uint16_t type, const void* payload, size_t length) {
  nlattr attribute{static_cast<uint16_t>(NLA_HDRLEN + length), type};
  auto* at = reinterpret_cast<uint8_t*>(message) + NLMSG_ALIGN(message->nlmsg_len);
  std::memcpy(at, &attribute, sizeof attribute);
  std::memcpy(at + NLA_HDRLEN, payload, length);
  std::memset(at + NLA_HDRLEN + length, 0, NLA_ALIGN(attribute.nla_len) - attribute.nla_len);
  message->nlmsg_len =
      static_cast<uint32_t>(NLMSG_ALIGN(message->nlmsg_len) + NLA_ALIGN(attribute.nla_len));
}

void PutU32Attribute(nlmsghdr* message, uint16_t type, uint32_t value) {
  PutAttribute(message, type, &value, sizeof value);
}

int AnswerError(const nlmsghdr* message) {
  if (message->nlmsg_len < NLMSG_LENGTH(sizeof(nlmsgerr))) return EBADMSG;
  nlmsgerr error;
  std::memcpy(&error, NLMSG_DATA(message), sizeof error);
  if (error.error == 0) return 0;
  // The kernel sends a negated errno; anything else is no error it names.
  if (error.error > 0 || error.error < -kLargestErrno) return EPROTO;
  return -error.error;
}

const void* FixedHeader(const nlmsghdr* message, size_t header_bytes) {
  if (message->nlmsg_len < NLMSG_LENGTH(header_bytes)) return nullptr;
  return NLMSG_DATA(message);
}

namespace {

void Store(Attribute* table, uint16_t max, uint16_t type, const uint8_t* payload, size_t length) {
  if (type <= max) table[type] = Attribute{payload, length};
}

}  // namespace

bool CollectAttributes(const nlmsghdr* message, size_t header_bytes, Attribute* table,
                       uint16_t max) {
  for (uint16_t i = 0; i <= max; ++i) table[i] = Attribute{};
  if (FixedHeader(message, header_bytes) == nullptr) return false;
  ForEachAttribute(message, header_bytes,
                   [&](uint16_t type, const uint8_t* payload, size_t length) {
                     Store(table, max, type, payload, length);
                   });
  return true;
}

void CollectNested(const Attribute& nest, Attribute* table, uint16_t max) {
  for (uint16_t i = 0; i <= max; ++i) table[i] = Attribute{};
  ForEachAttribute(nest.payload, nest.length,
                   [&](uint16_t type, const uint8_t* payload, size_t length) {
                     Store(table, max, type, payload, length);
                   });
}

bool ReadU32(const Attribute& attribute, uint32_t* value) {
  if (!attribute || attribute.length != sizeof *value) return false;
  std::memcpy(value, attribute.payload, sizeof *value);
  return true;
}

bool ReadU64(const Attribute& attribute, uint64_t* value) {
  if (!attribute || attribute.length != sizeof *value) return false;
  std::memcpy(value, attribute.payload, sizeof *value);
  return true;
}

}  // namespace vornix::rtnl
