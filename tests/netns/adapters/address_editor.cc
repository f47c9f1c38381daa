/*
 * Sends one route netlink request for each address change and reads the kernel's answer before
 * returning. Add and Remove differ only in message type and flags; Change does the work for both
 * on one socket, numbering the requests with sequence_. A socket that could not be opened or bound
 * is held as null, and Change then returns false.
 */
#include "address_editor.h"

#include <arpa/inet.h>
#include <libmnl/libmnl.h>
#include <linux/if_addr.h>
#include <linux/rtnetlink.h>

namespace vornix::test {

AddressEditor::AddressEditor() {
  socket_ = mnl_socket_open(NETLINK_ROUTE);
  if (socket_ != nullptr && mnl_socket_bind(socket_, 0, MNL_SOCKET_AUTOPID) != 0) {
    mnl_socket_close(socket_);
    socket_ = nullptr;
  }
}

AddressEditor::~AddressEditor() {
  if (socket_ != nullptr) mnl_socket_close(socket_);
}

bool AddressEditor::Add(uint32_t ifindex, const std::string& address, int prefix_length) {
  // With NLM_F_EXCL, adding an address that the link already has fails instead of passing
  // unnoticed.
  return Change(RTM_NEWADDR, NLM_F_CREATE | NLM_F_EXCL, ifindex, address, prefix_length);
}

bool AddressEditor::Remove(uint32_t ifindex, const std::string& address, int prefix_length) {
  return Change(RTM_DELADDR, 0, ifindex, address, prefix_length);
}

bool AddressEditor::Change(uint16_t type, uint16_t flags, uint32_t ifindex,
                           const std::string& address, int prefix_length) {
  in_addr value{};
  if (socket_ == nullptr || inet_pton(AF_INET, address.c_str(), &value) != 1) return false;
  alignas(nlmsghdr) char buffer[8192];
  nlmsghdr* request = mnl_nlmsg_put_header(buffer);
  request->nlmsg_type = type;
  request->nlmsg_flags = NLM_F_REQUEST | NLM_F_ACK | flags;
  request->nlmsg_seq = ++sequence_;
  auto* header = static_cast<ifaddrmsg*>(mnl_nlmsg_put_extra_header(request, sizeof(ifaddrmsg)));
  header->ifa_family = AF_INET;
  header->ifa_prefixlen = static_cast<uint8_t>(prefix_length);
  header->ifa_scope = RT_SCOPE_UNIVERSE;
  header->ifa_index = ifindex;
  mnl_attr_put(request, IFA_LOCAL, sizeof value, &value);
  mnl_attr_put(request, IFA_ADDRESS, sizeof value, &value);
  if (mnl_socket_sendto(socket_, request, request->nlmsg_len) < 0) return false;
  // The request is already sent, so its buffer can take the reply. mnl_cb_run checks the reply
  // against sequence_ and the port id, and returns a negative value when the kernel reports an
  // error.
  ssize_t got = mnl_socket_recvfrom(socket_, buffer, sizeof buffer);
  return got > 0 && mnl_cb_run(buffer, static_cast<size_t>(got), sequence_,
                               mnl_socket_get_portid(socket_), nullptr, nullptr) >= 0;
}

}  // namespace vornix::test
