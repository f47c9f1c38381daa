#include "adapter_description.h"

#include <net/if_arp.h>
#include <unistd.h>

#include <cstring>

#include "sysfs_link.h"
#include "vornix/iphlpapi.h"

namespace vornix::adapters {
namespace {

// The driver bound to the link's device: the name its driver link points
// to, empty when none is bound.
std::string DriverName(const LinkRecord& link, const DescriptionSources& sources) {
  std::string path = std::string(sources.sysfs) + "/class/net/" + link.name + "/device/driver";
  char target[256];
  ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
  if (length <= 0) return {};
  target[length] = '\0';
  const char* slash = std::strrchr(target, '/');
  return slash != nullptr ? slash + 1 : target;
}

// The model from the hardware database, for a link sysfs shows as ours.
std::string ModelName(const LinkRecord& link, DescriptionSources* sources) {
  std::string modalias = SysfsBusModalias(link, sources->sysfs);
  if (modalias.empty()) return {};
  if (sources->look_up_model != nullptr) return sources->look_up_model(modalias.c_str());
  return sources->database.ModelOf(modalias.c_str());
}

}  // namespace

uint32_t AdapterTypeFor(uint16_t hardware_type, bool wireless) {
  // Comes first because Wi-Fi links commonly report ARPHRD_ETHER too and would otherwise pass for
  // Ethernet.
  if (wireless) return VORNIX_IF_TYPE_IEEE80211;
  if (hardware_type == ARPHRD_ETHER) return VORNIX_IF_TYPE_ETHERNET;
  if (hardware_type == ARPHRD_PPP) return VORNIX_IF_TYPE_PPP;
  return VORNIX_IF_TYPE_OTHER;
}

AdapterFacts DescribeAdapter(const LinkRecord& link, DescriptionSources* sources) {
  // Software links (those with a kind) have no device behind them, and
  // sysfs may show another namespace's device of the same name.
  bool hardware = link.kind[0] == '\0' && SysfsShowsLink(link, sources->sysfs);
  AdapterFacts facts;
  facts.type =
      AdapterTypeFor(link.hardware_type, hardware && SysfsLinkIsWireless(link, sources->sysfs));
  if (hardware) facts.description = ModelName(link, sources);
  if (hardware && facts.description.empty()) facts.description = DriverName(link, *sources);
  if (facts.description.empty()) facts.description = link.kind;
  if (facts.description.empty()) facts.description = link.name;
  return facts;
}

}  // namespace vornix::adapters
