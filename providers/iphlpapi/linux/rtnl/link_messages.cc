#include "link_messages.h"

#include <linux/if_link.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>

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

// The counters are most of a link's message, and no reader needs them.
nlmsghdr* PutLinkRequest(Request* request, uint16_t flags, uint32_t seq, uint32_t ifindex) {
  nlmsghdr* message = PutRequestHeader(request, RTM_GETLINK, flags, seq);
  auto* link = static_cast<ifinfomsg*>(PutFixedHeader(message, sizeof(ifinfomsg)));
  link->ifi_family = AF_UNSPEC;
  link->ifi_index = static_cast<int>(ifindex);
  PutU32Attribute(message, IFLA_EXT_MASK, RTEXT_FILTER_SKIP_STATS);
  return message;
}

}  // namespace

nlmsghdr* PutLinkDump(Request* request, uint32_t seq) {
  return PutLinkRequest(request, NLM_F_DUMP, seq, 0);
}

nlmsghdr* PutLinkQuery(Request* request, uint32_t seq, uint32_t ifindex) {
  return PutLinkRequest(request, 0, seq, ifindex);
}

bool ReadLinkMessage(const nlmsghdr* message, bool with_attributes, LinkRecord* link) {
  if (message->nlmsg_type != RTM_NEWLINK) return false;
  auto* header = static_cast<const ifinfomsg*>(FixedHeader(message, sizeof(ifinfomsg)));
  if (header == nullptr) return false;
  *link = LinkRecord{};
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

int ParseLinkDatagram(const void* data, size_t length, uint32_t seq, uint32_t portid,
                      void* context) {
  return ReadAnswer(data, length, seq, portid, [context](const nlmsghdr* message) {
    return AppendRead<LinkRecord, ReadWholeLink>(message, context);
  });
}

}  // namespace vornix::rtnl
