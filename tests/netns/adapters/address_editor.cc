#include "address_editor.h"

#include <arpa/inet.h>
#include <linux/if_addr.h>
#include <linux/rtnetlink.h>

namespace vornix::test {

AddressEditor::AddressEditor() : open_(socket_.Open(0) == 0) {}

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
  if (!open_ || inet_pton(AF_INET, address.c_str(), &value) != 1) return false;
  rtnl::Request request;
  nlmsghdr* message = rtnl::PutRequestHeader(
      &request, type, static_cast<uint16_t>(NLM_F_ACK | flags), socket_.NextSequence());
  auto* header = static_cast<ifaddrmsg*>(rtnl::PutFixedHeader(message, sizeof(ifaddrmsg)));
  header->ifa_family = AF_INET;
  header->ifa_prefixlen = static_cast<uint8_t>(prefix_length);
  header->ifa_scope = RT_SCOPE_UNIVERSE;
  header->ifa_index = ifindex;
  rtnl::PutAttribute(message, IFA_LOCAL, &value, sizeof value);
  rtnl::PutAttribute(message, IFA_ADDRESS, &value, sizeof value);
  return rtnl::Exchange(socket_, message, [](const nlmsghdr*) { return rtnl::kReadMore; }) == 0;
}

}  // namespace vornix::test
