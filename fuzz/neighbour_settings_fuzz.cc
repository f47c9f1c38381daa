// SendARP's neighbour-table dump reader on any bytes, and the wait it
// derives from what it read. The first key is the interface asked about.

#include <cstdint>
#include <vector>

#include "fuzz_input.h"
#include "neighbour_settings.h"
#include "netlink_message.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using vornix::fuzz::Require;
  vornix::fuzz::NetlinkInput input = vornix::fuzz::NetlinkInputOf(data, size);
  const std::vector<uint8_t>& bytes = input.datagram;
  vornix::arp::ProbeSettingsSearch search;
  search.ifindex = input.first_key;
  int status = vornix::arp::ReadNeighbourTableDump(bytes.data(), bytes.size(), 0, 0, &search);
  Require(status >= vornix::rtnl::kReadFailed && status <= vornix::rtnl::kReadMore,
          "a reader's status");
  uint64_t budget_ms = vornix::arp::ResolutionBudgetMs(vornix::arp::ChosenSettings(search));
  Require(budget_ms >= 500 && budget_ms <= 10000, "the resolution budget stays within its bounds");
  return 0;
}
