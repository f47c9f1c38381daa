#include "neighbour_settings.h"

#include <linux/neighbour.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

#include <algorithm>

#include "netlink_message.h"

namespace vornix::arp {
namespace {

using rtnl::Attribute;
using rtnl::kReadMore;

constexpr uint64_t kMarginMs = 500;
constexpr uint64_t kLongestBudgetMs = 10000;

// Reads the nested NDTA_PARMS block: which interface it is for (0: the
// table's own), and its settings.
uint32_t ReadParameters(const Attribute& nested, ProbeSettings* settings) {
  Attribute slots[NDTPA_MAX + 1];
  rtnl::CollectNested(nested, slots, NDTPA_MAX);
  uint32_t ifindex = 0;
  rtnl::ReadU32(slots[NDTPA_IFINDEX], &ifindex);
  rtnl::ReadU32(slots[NDTPA_MCAST_PROBES], &settings->multicast_probes);
  rtnl::ReadU32(slots[NDTPA_APP_PROBES], &settings->application_probes);
  rtnl::ReadU64(slots[NDTPA_RETRANS_TIME], &settings->retransmit_ms);
  return ifindex;
}

int ReadTableMessage(const nlmsghdr* message, ProbeSettingsSearch* search) {
  if (message->nlmsg_type != RTM_NEWNEIGHTBL) return kReadMore;
  Attribute attributes[NDTA_MAX + 1];
  if (!rtnl::CollectAttributes(message, sizeof(ndtmsg), attributes, NDTA_MAX)) return kReadMore;
  const auto* header = static_cast<const ndtmsg*>(rtnl::FixedHeader(message, sizeof(ndtmsg)));
  if (header->ndtm_family != AF_INET || !attributes[NDTA_PARMS]) return kReadMore;
  ProbeSettings settings;
  uint32_t ifindex = ReadParameters(attributes[NDTA_PARMS], &settings);
  if (ifindex == 0) {
    search->found_table = true;
    search->table = settings;
  } else if (ifindex == search->ifindex) {
    search->found_interface = true;
    search->interface = settings;
  }
  return kReadMore;
}

}  // namespace

int ReadNeighbourTableDump(const void* buf, size_t length, uint32_t seq, uint32_t port,
                           ProbeSettingsSearch* search) {
  return rtnl::ReadAnswer(buf, length, seq, port, [search](const nlmsghdr* message) {
    return ReadTableMessage(message, search);
  });
}

ProbeSettings ChosenSettings(const ProbeSettingsSearch& search) {
  if (search.found_interface) return search.interface;
  if (search.found_table) return search.table;
  return ProbeSettings{};
}

uint64_t ResolutionBudgetMs(const ProbeSettings& settings) {
  uint64_t probes = uint64_t{settings.multicast_probes} + settings.application_probes;
  uint64_t retransmit = std::min(settings.retransmit_ms, kLongestBudgetMs);
  uint64_t trying = std::min(probes * retransmit, kLongestBudgetMs - kMarginMs);
  return trying + kMarginMs;
}

}  // namespace vornix::arp
