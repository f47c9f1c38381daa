#include "address_messages.h"

#include <linux/if_addr.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

#include <cstring>

namespace vornix::rtnl {

nlmsghdr* PutAddressDump(Request* request, uint32_t seq) {
  nlmsghdr* message = PutRequestHeader(request, RTM_GETADDR, NLM_F_DUMP, seq);
  static_cast<ifaddrmsg*>(PutFixedHeader(message, sizeof(ifaddrmsg)))->ifa_family = AF_INET;
  return message;
}

bool ReadAddressMessage(const nlmsghdr* message, AddressRecord* address) {
  if (message->nlmsg_type != RTM_NEWADDR) return false;
  auto* header = static_cast<const ifaddrmsg*>(FixedHeader(message, sizeof(ifaddrmsg)));
  if (header == nullptr || header->ifa_family != AF_INET) return false;
  // IFA_LOCAL is this host's end; IFA_ADDRESS the peer's on point-to-point
  // links, and the same as IFA_LOCAL elsewhere.
  const uint8_t* local = nullptr;
  const uint8_t* peer = nullptr;
  ForEachAttribute(message, sizeof(ifaddrmsg),
                   [&](uint16_t type, const uint8_t* payload, size_t length) {
                     if (length != 4) return;
                     if (type == IFA_LOCAL) local = payload;
                     if (type == IFA_ADDRESS) peer = payload;
                   });
  const uint8_t* own = local != nullptr ? local : peer;
  if (own == nullptr) return false;
  address->index = header->ifa_index;
  address->prefix_length = header->ifa_prefixlen;
  std::memcpy(address->address, own, sizeof address->address);
  return true;
}

int ParseAddressDatagram(const void* data, size_t length, uint32_t seq, uint32_t portid,
                         void* context) {
  return ReadAnswer(data, length, seq, portid, [context](const nlmsghdr* message) {
    return AppendRead<AddressRecord, ReadAddressMessage>(message, context);
  });
}

}  // namespace vornix::rtnl
