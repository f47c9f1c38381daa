/*
 * Picks one interface out of received rtnetlink bytes, by the address it carries or by its index,
 * and judges whether a link can be used for ARP. The callbacks write their result through the
 * context pointer, and index 0 stands for nothing found.
 */
#include "arp_interface_messages.h"
#include "message_reading.h"

#include <libmnl/libmnl.h>
#include <linux/if_arp.h>

#include <cstring>

#include "address_messages.h"

namespace vornix::arp {
namespace {

int ReadAddress(const nlmsghdr* message, void* data) {
  rtnl::AddressRecord address;
  if (!rtnl::ReadAddressMessage(message, &address)) return MNL_CB_OK;
  auto* owner = static_cast<AddressOwner*>(data);
  if (owner->ifindex == 0 && std::memcmp(address.address, &owner->address, 4) == 0) {
    owner->ifindex = address.index;
  }
  // A match does not stop the run: MNL_CB_STOP would tell the caller that the dump had ended while
  // datagrams may still be due.
  return MNL_CB_OK;
}

struct LinkSearch {
  uint32_t ifindex;
  LinkRecord* link;
};

int ReadLink(const nlmsghdr* message, void* data) {
  auto* search = static_cast<LinkSearch*>(data);
  LinkRecord link;
  // Parsed into a local record first, so the caller's link stays untouched by a reply for another
  // interface.
  if (!rtnl::ReadLinkMessage(message, true, &link) || link.index != search->ifindex) {
    return MNL_CB_OK;
  }
  *search->link = link;
  return MNL_CB_STOP;
}

}  // namespace

int ReadAddressDump(const void* buf, size_t length, uint32_t seq, uint32_t port,
                    AddressOwner* owner) {
  return rtnl::RunCallbacks(buf, length, seq, port, ReadAddress, owner);
}

int ReadLinkReply(const void* buf, size_t length, uint32_t seq, uint32_t port, uint32_t ifindex,
                  LinkRecord* link) {
  LinkSearch search{ifindex, link};
  return rtnl::RunCallbacks(buf, length, seq, port, ReadLink, &search);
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
