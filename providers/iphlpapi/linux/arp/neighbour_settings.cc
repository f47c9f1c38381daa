/*
 * Turns the kernel's neighbour table dump into a waiting time for one resolution. ReadTableMessage
 * files the settings of each message in the caller's ProbeSettingsSearch, which gathers them
 * across all datagrams of the dump. After the last one, ChosenSettings picks one set and
 * ResolutionBudget converts it into bounded milliseconds.
 */
#include "neighbour_settings.h"
#include "message_reading.h"

#include <libmnl/libmnl.h>
#include <linux/neighbour.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>

#include "arp_attributes.h"

namespace vornix::arp {
namespace {

constexpr uint64_t kMarginMs = 500;
constexpr uint64_t kLongestBudgetMs = 10000;

struct ParsedParameters {
  bool has_ifindex = false;
  uint32_t ifindex = 0;
};

// Netlink aligns attributes to 4 bytes only, too little for a direct uint64_t read, hence the
// memcpy. When the attribute is missing or has another size, *value keeps what it held, such as a
// default.
bool ReadU64(const nlattr* attribute, uint64_t* value) {
  if (attribute == nullptr || mnl_attr_get_payload_len(attribute) != sizeof(uint64_t)) return false;
  std::memcpy(value, mnl_attr_get_payload(attribute), sizeof(uint64_t));
  return true;
}

int StoreParameter(const nlattr* attribute, void* data) {
  auto** slots = static_cast<const nlattr**>(data);
  uint16_t type = mnl_attr_get_type(attribute);
  // A newer kernel may send types above NDTPA_MAX, which would land past the end of the array.
  if (type <= NDTPA_MAX) slots[type] = attribute;
  return MNL_CB_OK;
}

// Reads the nested NDTA_PARMS block; false when it is malformed.
bool ReadParameters(const nlattr* nested, ParsedParameters* where, ProbeSettings* settings) {
  const nlattr* slots[NDTPA_MAX + 1] = {};
  if (mnl_attr_parse_nested(nested, StoreParameter, slots) < MNL_CB_STOP) return false;
  where->has_ifindex = ReadU32(slots[NDTPA_IFINDEX], &where->ifindex);
  ReadU32(slots[NDTPA_MCAST_PROBES], &settings->multicast_probes);
  ReadU32(slots[NDTPA_APP_PROBES], &settings->application_probes);
  ReadU64(slots[NDTPA_RETRANS_TIME], &settings->retransmit_ms);
  return true;
}

int ReadTableMessage(const nlmsghdr* message, void* data) {
  if (message->nlmsg_type != RTM_NEWNEIGHTBL) return MNL_CB_OK;
  const nlattr* attributes[NDTA_MAX + 1];
  if (!CollectAttributes(message, sizeof(ndtmsg), attributes, NDTA_MAX)) return MNL_CB_OK;
  const auto* header = static_cast<const ndtmsg*>(mnl_nlmsg_get_payload(message));
  if (header->ndtm_family != AF_INET || attributes[NDTA_PARMS] == nullptr) return MNL_CB_OK;
  auto* search = static_cast<ProbeSettingsSearch*>(data);
  ParsedParameters where;
  ProbeSettings settings;
  if (!ReadParameters(attributes[NDTA_PARMS], &where, &settings)) return MNL_CB_OK;
  // The table's own block names no interface. Neither branch stops the run, as the interface's
  // block comes in a message of its own.
  if (!where.has_ifindex || where.ifindex == 0) {
    search->found_table = true;
    search->table = settings;
  } else if (where.ifindex == search->ifindex) {
    search->found_interface = true;
    search->interface = settings;
  }
  return MNL_CB_OK;
}

}  // namespace

int ReadNeighbourTableDump(const void* buf, size_t length, uint32_t seq, uint32_t port,
                           ProbeSettingsSearch* search) {
  return rtnl::RunCallbacks(buf, length, seq, port, ReadTableMessage, search);
}

ProbeSettings ChosenSettings(const ProbeSettingsSearch& search) {
  if (search.found_interface) return search.interface;
  if (search.found_table) return search.table;
  return ProbeSettings{};
}

std::chrono::milliseconds ResolutionBudget(const ProbeSettings& settings) {
  uint64_t probes = uint64_t{settings.multicast_probes} + settings.application_probes;
  // Capping the interval before multiplying keeps the product within 64 bits, however large the
  // reported values. The defaults give 3 x 1000 + 500 = 3500 ms; ten such probes are cut from
  // 10000 to 9500, so the total is 10000 ms. Without probes the margin of 500 ms remains.
  uint64_t retransmit = std::min(settings.retransmit_ms, kLongestBudgetMs);
  uint64_t trying = std::min(probes * retransmit, kLongestBudgetMs - kMarginMs);
  return std::chrono::milliseconds(trying + kMarginMs);
}

}  // namespace vornix::arp
