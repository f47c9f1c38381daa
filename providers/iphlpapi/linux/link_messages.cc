/*
 * Builds the link dump request and turns reply datagrams into LinkRecords. For each data message
 * mnl_cb_run calls ReadLinkMessage, which takes the fixed header, lets ReadLinkAttribute add name,
 * address and kind, and appends the record to the caller's vector. The two parse functions differ
 * only in the template flag that turns the attribute pass on.
 */
#include "link_messages.h"

#include <libmnl/libmnl.h>
#include <linux/if_link.h>
#include <linux/rtnetlink.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vornix::adapters {
namespace {

// Copies a string attribute into a fixed field, always NUL-terminated.
void CopyText(const nlattr* attribute, char* field, size_t field_bytes) {
  const char* text = mnl_attr_get_str(attribute);
  // The payload length bounds the search, so a string without a terminator is not read past its
  // attribute. A 20-character text for a 16-byte field is cut to 15 characters plus the NUL.
  size_t length = strnlen(text, mnl_attr_get_payload_len(attribute));
  length = std::min(length, field_bytes - 1);
  std::memcpy(field, text, length);
  field[length] = '\0';
}

int ReadLinkInfo(const nlattr* attribute, void* context) {
  auto* link = static_cast<LinkRecord*>(context);
  if (mnl_attr_get_type(attribute) == IFLA_INFO_KIND) {
    CopyText(attribute, link->kind, sizeof link->kind);
  }
  return MNL_CB_OK;
}

int ReadLinkAttribute(const nlattr* attribute, void* context) {
  auto* link = static_cast<LinkRecord*>(context);
  switch (mnl_attr_get_type(attribute)) {
    case IFLA_IFNAME:
      CopyText(attribute, link->name, sizeof link->name);
      break;
    case IFLA_ADDRESS: {
      // address_length is the stored length, not the original one: a 20-byte address gives 8.
      size_t length = std::min<size_t>(mnl_attr_get_payload_len(attribute), sizeof link->address);
      std::memcpy(link->address, mnl_attr_get_payload(attribute), length);
      link->address_length = static_cast<uint32_t>(length);
      break;
    }
    case IFLA_LINKINFO:
      // This attribute holds attributes of its own, so a second walk fills the same record.
      mnl_attr_parse_nested(attribute, ReadLinkInfo, link);
      break;
    default:
      break;
  }
  return MNL_CB_OK;
}

template <bool kWithAttributes>
int ReadLinkMessage(const nlmsghdr* message, void* context) {
  // MNL_CB_OK skips the message and keeps the walk going; an error would end the whole dump.
  if (message->nlmsg_type != RTM_NEWLINK) return MNL_CB_OK;
  if (message->nlmsg_len < mnl_nlmsg_size(sizeof(ifinfomsg))) return MNL_CB_OK;
  auto* header = static_cast<const ifinfomsg*>(mnl_nlmsg_get_payload(message));
  LinkRecord link;
  link.index = static_cast<uint32_t>(header->ifi_index);
  link.hardware_type = header->ifi_type;
  link.flags = header->ifi_flags;
  if (kWithAttributes) mnl_attr_parse(message, sizeof(ifinfomsg), ReadLinkAttribute, &link);
  // libmnl is C: no exception may travel through it.
  try {
    static_cast<std::vector<LinkRecord>*>(context)->push_back(link);
  } catch (...) {
    errno = ENOMEM;
    return MNL_CB_ERROR;
  }
  return MNL_CB_OK;
}

}  // namespace

nlmsghdr* BuildLinkDumpRequest(void* request) {
  std::memset(request, 0, kLinkRequestBytes);
  nlmsghdr* message = mnl_nlmsg_put_header(request);
  message->nlmsg_type = RTM_GETLINK;
  message->nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
  auto* header = static_cast<ifinfomsg*>(mnl_nlmsg_put_extra_header(message, sizeof(ifinfomsg)));
  header->ifi_family = AF_UNSPEC;
  // Attributes must follow the fixed header. The request comes to 16 + 16 + 8 = 40 bytes, within
  // kLinkRequestBytes.
  mnl_attr_put_u32(message, IFLA_EXT_MASK, RTEXT_FILTER_SKIP_STATS);
  return message;
}

// At the end of the dump mnl_cb_run returns MNL_CB_STOP, which ends the loop in RunDump.
int ParseLinkDatagram(const void* data, size_t length, uint32_t seq, uint32_t portid,
                      void* context) {
  return mnl_cb_run(data, length, seq, portid, ReadLinkMessage<true>, context);
}

int ParseLinkHeaders(const void* data, size_t length, uint32_t seq, uint32_t portid,
                     void* context) {
  return mnl_cb_run(data, length, seq, portid, ReadLinkMessage<false>, context);
}

}  // namespace vornix::adapters
