// The IPv4 address parsers of both halves of the IP Helper provider on any
// bytes. The first key is the address SendARP looks for (network order).

#include <vector>

#include "address_messages.h"
#include "arp_interface_messages.h"
#include "fuzz_input.h"
#include "netlink_message.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using vornix::fuzz::Require;
  vornix::fuzz::NetlinkInput input = vornix::fuzz::NetlinkInputOf(data, size);
  const std::vector<uint8_t>& bytes = input.datagram;
  std::vector<vornix::rtnl::AddressRecord> addresses;
  int status = vornix::rtnl::ParseAddressDatagram(bytes.data(), bytes.size(), 0, 0, &addresses);
  Require(status >= vornix::rtnl::kReadFailed && status <= vornix::rtnl::kReadMore,
          "a reader's status");

  vornix::arp::AddressOwner owner{.address = input.first_key};
  vornix::arp::ReadAddressDump(bytes.data(), bytes.size(), 0, 0, &owner);
  Require(owner.address == input.first_key, "the address looked for stays as asked");
  return 0;
}
