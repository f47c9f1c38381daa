/*
 * Finds which interface carries an IPv4 address and what hardware address a link has.
 * ReadAddressDump and ReadLinkReply each pass a datagram to libmnl, whose callbacks write matches
 * into the caller's struct. The address search keeps its result across the datagrams of a dump,
 * while the link search ends at the first matching message.
 */
#include "arp_interface_messages.h"

#include <libmnl/libmnl.h>
#include <linux/if_arp.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

#include "arp_attributes.h"

namespace vornix::arp {
namespace {

int ReadAddress(const nlmsghdr* message, void* data) {
  if (message->nlmsg_type != RTM_NEWADDR) return MNL_CB_OK;
  const nlattr* attributes[IFA_MAX + 1];
  if (!CollectAttributes(message, sizeof(ifaddrmsg), attributes, IFA_MAX)) return MNL_CB_OK;
  const auto* header = static_cast<const ifaddrmsg*>(mnl_nlmsg_get_payload(message));
  if (header->ifa_family != AF_INET) return MNL_CB_OK;
  // IFA_LOCAL is the interface's own address; IFA_ADDRESS is the peer's on
  // point-to-point links and the same as IFA_LOCAL elsewhere.
  uint32_t local = 0;
  if (!ReadU32(attributes[IFA_LOCAL], &local) && !ReadU32(attributes[IFA_ADDRESS], &local)) {
    return MNL_CB_OK;
  }
  auto* owner = static_cast<AddressOwner*>(data);
  // The first interface with the address wins when several carry it. Returning MNL_CB_OK even
  // after a match lets the dump be read to its end, so none of its replies stay queued on a socket
  // that is used again.
  if (owner->ifindex == 0 && local == owner->address) owner->ifindex = header->ifa_index;
  return MNL_CB_OK;
}

// Carries both the wanted index and the output through the single data pointer a libmnl callback
// gets.
struct LinkSearch {
  uint32_t ifindex;
  LinkHardware* link;
};

int ReadLink(const nlmsghdr* message, void* data) {
  if (message->nlmsg_type != RTM_NEWLINK) return MNL_CB_OK;
  const nlattr* attributes[IFLA_MAX + 1];
  if (!CollectAttributes(message, sizeof(ifinfomsg), attributes, IFLA_MAX)) return MNL_CB_OK;
  const auto* header = static_cast<const ifinfomsg*>(mnl_nlmsg_get_payload(message));
  auto* search = static_cast<LinkSearch*>(data);
  if (static_cast<uint32_t>(header->ifi_index) != search->ifindex) return MNL_CB_OK;
  LinkHardware* link = search->link;
  *link = LinkHardware{};
  link->present = true;
  link->type = header->ifi_type;
  ReadHardwareAddress(attributes[IFLA_ADDRESS], link->address, sizeof link->address, &link->length);
  return MNL_CB_STOP;
}

}  // namespace

int ReadAddressDump(const void* buf, size_t length, uint32_t seq, uint32_t port,
                    AddressOwner* owner) {
  return mnl_cb_run(buf, length, seq, port, ReadAddress, owner);
}

int ReadLinkReply(const void* buf, size_t length, uint32_t seq, uint32_t port, uint32_t ifindex,
                  LinkHardware* link) {
  LinkSearch search{ifindex, link};
  return mnl_cb_run(buf, length, seq, port, ReadLink, &search);
}

bool HasEthernetAddress(const LinkHardware& link) {
  // The length alone would not rule out loopback, which reports a 6-byte address of zeros.
  return link.present && link.length == 6 && link.type != ARPHRD_LOOPBACK;
}

}  // namespace vornix::arp
