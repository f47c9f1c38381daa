/*
 * Builds requests for all links or for one, and reads RTM_NEWLINK messages into LinkRecords. For a
 * datagram, RunCallbacks drives AppendRead, which calls ReadLinkMessage through one of two small
 * adapters and appends what it reads. ReadLinkMessage takes the fixed header first and walks the
 * attributes only when asked to.
 */
#include "link_messages.h"

#include <libmnl/libmnl.h>
#include <linux/if_link.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>

#include "message_reading.h"
#include "netlink_socket.h"

namespace vornix::rtnl {
namespace {

// Copies a string attribute into a fixed field, always NUL-terminated.
void CopyText(const uint8_t* payload, size_t payload_length, char* field, size_t field_bytes) {
  // The search stops at the payload's end, since the text may come without a terminator.
  size_t length = strnlen(reinterpret_cast<const char*>(payload), payload_length);
  // One byte is kept for the NUL: a 16-byte name field takes at most 15 characters.
  length = std::min(length, field_bytes - 1);
  std::memcpy(field, payload, length);
  field[length] = '\0';
}

void ReadLinkAttribute(uint16_t type, const uint8_t* payload, size_t length, LinkRecord* link) {
  switch (type) {
    case IFLA_IFNAME:
      CopyText(payload, length, link->name, sizeof link->name);
      break;
    case IFLA_ADDRESS:
      // Cutting length here bounds the copy and also sets the recorded address_length, so the two
      // agree.
      length = std::min(length, sizeof link->address);
      std::memcpy(link->address, payload, length);
      link->address_length = static_cast<uint32_t>(length);
      break;
    case IFLA_LINKINFO:
      // The payload is itself a run of attributes, so the walk is repeated inside it to find the
      // kind.
      ForEachAttribute(payload, length, [link](uint16_t inner, const uint8_t* text, size_t bytes) {
        if (inner == IFLA_INFO_KIND) CopyText(text, bytes, link->kind, sizeof link->kind);
      });
      break;
    default:
      break;
  }
}

// AppendRead takes a reader with two parameters as a template argument, so this adapter and the
// next one fix with_attributes.
bool ReadWholeLink(const nlmsghdr* message, LinkRecord* link) {
  return ReadLinkMessage(message, true, link);
}

bool ReadLinkHeader(const nlmsghdr* message, LinkRecord* link) {
  return ReadLinkMessage(message, false, link);
}

}  // namespace

nlmsghdr* PutLinkDump(void* buf, uint32_t seq) {
  nlmsghdr* message = PutRequestHeader(buf, RTM_GETLINK, NLM_F_DUMP, seq);
  auto* header = static_cast<ifinfomsg*>(mnl_nlmsg_put_extra_header(message, sizeof(ifinfomsg)));
  header->ifi_family = AF_UNSPEC;
  // Has to come after the fixed header, because libmnl appends at the message's current end.
  mnl_attr_put_u32(message, IFLA_EXT_MASK, RTEXT_FILTER_SKIP_STATS);
  return message;
}

// Without NLM_F_DUMP the kernel answers for the one link that ifi_index names.
nlmsghdr* PutLinkQuery(void* buf, uint32_t seq, uint32_t ifindex) {
  nlmsghdr* message = PutRequestHeader(buf, RTM_GETLINK, 0, seq);
  auto* link = static_cast<ifinfomsg*>(mnl_nlmsg_put_extra_header(message, sizeof(ifinfomsg)));
  link->ifi_family = AF_UNSPEC;
  link->ifi_index = static_cast<int>(ifindex);
  // The counters are most of a link's message, and no reader needs them.
  mnl_attr_put_u32(message, IFLA_EXT_MASK, RTEXT_FILTER_SKIP_STATS);
  return message;
}

bool ReadLinkMessage(const nlmsghdr* message, bool with_attributes, LinkRecord* link) {
  if (message->nlmsg_type != RTM_NEWLINK) return false;
  // A message too short for its header is turned down before any field is read, and *link stays
  // untouched.
  if (message->nlmsg_len < mnl_nlmsg_size(sizeof(ifinfomsg))) return false;
  auto* header = static_cast<const ifinfomsg*>(mnl_nlmsg_get_payload(message));
  *link = LinkRecord{};
  // The record was reset just before, so a reused one keeps no name, address or kind from an
  // earlier link.
  link->index = static_cast<uint32_t>(header->ifi_index);
  link->hardware_type = header->ifi_type;
  link->flags = header->ifi_flags;
  if (with_attributes) {
    ForEachAttribute(message, sizeof(ifinfomsg),
                     [link](uint16_t type, const uint8_t* payload, size_t length) {
                       ReadLinkAttribute(type, payload, length, link);
                     });
  }
  return true;
}

// A datagram that RunCallbacks refuses gives MNL_CB_ERROR with errno EBADMSG, and none of its
// links are appended.
int ParseLinkDatagram(const void* data, size_t length, uint32_t seq, uint32_t portid,
                      void* context) {
  return RunCallbacks(data, length, seq, portid, AppendRead<LinkRecord, ReadWholeLink>, context);
}

// Skipping the attribute walk makes this the cheaper choice when index, type and flags are enough.
int ParseLinkHeaders(const void* data, size_t length, uint32_t seq, uint32_t portid,
                     void* context) {
  return RunCallbacks(data, length, seq, portid, AppendRead<LinkRecord, ReadLinkHeader>, context);
}

}  // namespace vornix::rtnl
