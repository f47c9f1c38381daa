// SendARP's route reply reader on any bytes, and the verdict on what it read.

#include <vector>

#include "fuzz_input.h"
#include "netlink_message.h"
#include "route_messages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using vornix::fuzz::Require;
  vornix::fuzz::NetlinkInput input = vornix::fuzz::NetlinkInputOf(data, size);
  const std::vector<uint8_t>& bytes = input.datagram;
  vornix::arp::Route route;
  int status = vornix::arp::ReadRouteReply(bytes.data(), bytes.size(), 0, 0, &route);
  Require(status >= vornix::rtnl::kReadFailed && status <= vornix::rtnl::kReadMore,
          "a reader's status");
  vornix::arp::RouteVerdict verdict = vornix::arp::ClassifyRoute(route);
  Require(
      verdict != vornix::arp::RouteVerdict::kOnLink || (route.ifindex != 0 && !route.via_gateway),
      "on link means an interface and no gateway");
  return 0;
}
