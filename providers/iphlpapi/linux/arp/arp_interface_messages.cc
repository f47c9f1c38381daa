#include "arp_interface_messages.h"

#include <linux/if_arp.h>

#include <cstring>

#include "address_messages.h"

namespace vornix::arp {
namespace {

using rtnl::kReadDone;
using rtnl::kReadMore;

int ReadAddress(const nlmsghdr* message, AddressOwner* owner) {
  rtnl::AddressRecord address;
  if (!rtnl::ReadAddressMessage(message, &address)) return kReadMore;
  if (owner->ifindex == 0 && std::memcmp(address.address, &owner->address, 4) == 0) {
    owner->ifindex = address.index;
  }
  return kReadMore;
}

int ReadLink(const nlmsghdr* message, uint32_t ifindex, LinkRecord* link) {
  LinkRecord read;
  if (!rtnl::ReadLinkMessage(message, true, &read) || read.index != ifindex) return kReadMore;
  *link = read;
  return kReadDone;
}

}  // namespace

int ReadAddressDump(const void* buf, size_t length, uint32_t seq, uint32_t port,
                    AddressOwner* owner) {
  return rtnl::ReadAnswer(buf, length, seq, port,
                          [owner](const nlmsghdr* message) { return ReadAddress(message, owner); });
}

int ReadLinkReply(const void* buf, size_t length, uint32_t seq, uint32_t port, uint32_t ifindex,
                  LinkRecord* link) {
  return rtnl::ReadAnswer(buf, length, seq, port, [&](const nlmsghdr* message) {
    return ReadLink(message, ifindex, link);
  });
}

bool HasEthernetAddress(const LinkRecord& link) {
  return link.index != 0 && link.address_length == 6 && link.hardware_type != ARPHRD_LOOPBACK;
}

bool ResolvesNeighbours(const LinkRecord& link) {
  // Both bits are required: IFF_UP alone gives 0x1 against the mask 0x41, and the link is refused.
  constexpr uint32_t kWorking = IFF_UP | IFF_RUNNING;
  return HasEthernetAddress(link) && (link.flags & IFF_NOARP) == 0 &&
         (link.flags & kWorking) == kWorking;
}

}  // namespace vornix::arp
