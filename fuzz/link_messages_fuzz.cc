// The link parsers of both halves of the IP Helper provider on any bytes:
// the adapter listing's dump reader and SendARP's link reply reader. The
// first key is the interface SendARP asks about.

#include <cstring>
#include <vector>

#include "arp_interface_messages.h"
#include "fuzz_input.h"
#include "link_messages.h"
#include "netlink_message.h"

namespace {

using vornix::fuzz::Require;

// The search stops at size bytes, so a field with no NUL fails the check instead of being read
// past its end.
bool Terminated(const char* field, size_t size) {
  return std::memchr(field, '\0', size) != nullptr;
}

void CheckRecords(const std::vector<vornix::rtnl::LinkRecord>& links) {
  for (const auto& link : links) {
    Require(link.address_length <= sizeof link.address, "a link address fits its field");
    Require(Terminated(link.name, sizeof link.name), "a link name is terminated");
    Require(Terminated(link.kind, sizeof link.kind), "a link kind is terminated");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vornix::fuzz::NetlinkInput input = vornix::fuzz::NetlinkInputOf(data, size);
  const std::vector<uint8_t>& bytes = input.datagram;
  std::vector<vornix::rtnl::LinkRecord> links;
  int status = vornix::rtnl::ParseLinkDatagram(bytes.data(), bytes.size(), 0, 0, &links);
  Require(status >= vornix::rtnl::kReadFailed && status <= vornix::rtnl::kReadMore,
          "a reader's status");
  CheckRecords(links);

  vornix::rtnl::LinkRecord reply;
  vornix::arp::ReadLinkReply(bytes.data(), bytes.size(), 0, 0, input.first_key, &reply);
  CheckRecords({reply});
  Require(reply.index == 0 || reply.index == input.first_key, "the reply is the link asked for");
  Require(!vornix::arp::HasEthernetAddress(reply) || reply.address_length == 6,
          "an Ethernet address has 6 bytes");
  return 0;
}
