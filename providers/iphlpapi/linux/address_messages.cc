/*
 * Builds the dump request for IPv4 addresses and turns the reply datagrams into AddressRecords,
 * without sending or receiving anything itself. ParseAddressDatagram gives a datagram to
 * mnl_cb_run, which calls ReadAddressMessage for its messages, and that one appends to the
 * caller's vector. Successive datagrams of one dump can therefore share a vector.
 */
#include "address_messages.h"

#include <libmnl/libmnl.h>
#include <linux/if_addr.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

namespace vornix::adapters {
namespace {

struct AddressAttributes {
  const nlattr* local = nullptr;    // IFA_LOCAL: this host's end
  const nlattr* address = nullptr;  // IFA_ADDRESS: the peer on point-to-point links
};

int ReadAddressAttribute(const nlattr* attribute, void* context) {
  auto* found = static_cast<AddressAttributes*>(context);
  // Only 4-byte payloads are kept, because ReadAddressMessage later copies four bytes without
  // checking the length again.
  if (mnl_attr_get_payload_len(attribute) != 4) return MNL_CB_OK;
  if (mnl_attr_get_type(attribute) == IFA_LOCAL) found->local = attribute;
  if (mnl_attr_get_type(attribute) == IFA_ADDRESS) found->address = attribute;
  return MNL_CB_OK;
}

int ReadAddressMessage(const nlmsghdr* message, void* context) {
  if (message->nlmsg_type != RTM_NEWADDR) return MNL_CB_OK;
  if (message->nlmsg_len < mnl_nlmsg_size(sizeof(ifaddrmsg))) return MNL_CB_OK;
  auto* header = static_cast<const ifaddrmsg*>(mnl_nlmsg_get_payload(message));
  if (header->ifa_family != AF_INET) return MNL_CB_OK;
  AddressAttributes found;
  mnl_attr_parse(message, sizeof(ifaddrmsg), ReadAddressAttribute, &found);
  const nlattr* own = found.local != nullptr ? found.local : found.address;
  if (own == nullptr) return MNL_CB_OK;
  AddressRecord record;
  record.index = header->ifa_index;
  record.prefix_length = header->ifa_prefixlen;
  std::memcpy(record.address, mnl_attr_get_payload(own), sizeof record.address);
  // libmnl is C: no exception may travel through it.
  try {
    static_cast<std::vector<AddressRecord>*>(context)->push_back(record);
  } catch (...) {
    // mnl_cb_run stops here and returns the error; records appended before it stay in the vector.
    errno = ENOMEM;
    return MNL_CB_ERROR;
  }
  return MNL_CB_OK;
}

}  // namespace

nlmsghdr* BuildAddressDumpRequest(void* request) {
  std::memset(request, 0, kAddressRequestBytes);
  nlmsghdr* message = mnl_nlmsg_put_header(request);
  message->nlmsg_type = RTM_GETADDR;
  message->nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
  // The netlink header's 16 bytes and ifaddrmsg's 8 use 24 of the 32 bytes.
  auto* header = static_cast<ifaddrmsg*>(mnl_nlmsg_put_extra_header(message, sizeof(ifaddrmsg)));
  header->ifa_family = AF_INET;
  return message;
}

int ParseAddressDatagram(const void* data, size_t length, uint32_t seq, uint32_t portid,
                         void* context) {
  return mnl_cb_run(data, length, seq, portid, ReadAddressMessage, context);
}

}  // namespace vornix::adapters
