/*
 * Works out an adapter's type and a description from its link record, sysfs, the hardware database
 * and the driver. DescribeAdapter tries the description sources in turn, each returning an empty
 * string to hand over to the next. The DescriptionSources passed along keeps the database open
 * between adapters, so CloseDescriptionSources belongs after the last one.
 */
#include "adapter_description.h"

#include <libudev.h>
#include <linux/ethtool.h>
#include <linux/sockios.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <sys/ioctl.h>

#include <cstring>

#include "sysfs_link.h"
#include "vornix/iphlpapi.h"

namespace vornix::adapters {
namespace {

// The driver's name (ETHTOOL_GDRVINFO), empty when the link has none.
std::string DriverName(const LinkRecord& link, DescriptionSources* sources) {
  if (sources->ethtool_socket < 0) return {};
  ethtool_drvinfo info = {};
  info.cmd = ETHTOOL_GDRVINFO;
  ifreq request = {};
  // Copies the whole ifr_name field, so link.name must be an array at least that long.
  std::memcpy(request.ifr_name, link.name, sizeof request.ifr_name);
  request.ifr_data = reinterpret_cast<char*>(&info);
  if (ioctl(sources->ethtool_socket, SIOCETHTOOL, &request) != 0) return {};
  // The length is bounded by the field, so a name that fills it without a NUL is not read past its
  // end.
  return std::string(info.driver, strnlen(info.driver, sizeof info.driver));
}

bool OpenHardwareDatabase(DescriptionSources* sources) {
  if (!sources->hwdb_tried) {
    // Set before the attempt, so that a system without the database is not asked again for each
    // adapter.
    sources->hwdb_tried = true;
    sources->udev_context = udev_new();
    if (sources->udev_context != nullptr) sources->hwdb = udev_hwdb_new(sources->udev_context);
  }
  return sources->hwdb != nullptr;
}

std::string LookUpModel(DescriptionSources* sources, const std::string& modalias) {
  udev_list_entry* entry = udev_hwdb_get_properties_list_entry(sources->hwdb, modalias.c_str(), 0);
  for (; entry != nullptr; entry = udev_list_entry_get_next(entry)) {
    if (std::strcmp(udev_list_entry_get_name(entry), "ID_MODEL_FROM_DATABASE") == 0) {
      return udev_list_entry_get_value(entry);
    }
  }
  return {};
}

// The model from the hardware database, for a link sysfs shows as ours.
std::string ModelName(const LinkRecord& link, DescriptionSources* sources) {
  std::string modalias = SysfsBusModalias(link, sources->sysfs);
  if (modalias.empty()) return {};
  // A lookup function given by the caller replaces libudev entirely, and the database is then
  // never opened here.
  if (sources->look_up_model != nullptr) return sources->look_up_model(modalias.c_str());
  if (!OpenHardwareDatabase(sources)) return {};
  return LookUpModel(sources, modalias);
}

}  // namespace

// Leaves ethtool_socket alone, since the caller owns it. Clearing the pointers and the flag makes
// a second call harmless and lets a later lookup open the database again.
void CloseDescriptionSources(DescriptionSources* sources) {
  if (sources->hwdb != nullptr) udev_hwdb_unref(sources->hwdb);
  if (sources->udev_context != nullptr) udev_unref(sources->udev_context);
  sources->udev_context = nullptr;
  sources->hwdb = nullptr;
  sources->hwdb_tried = false;
}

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
  // A link with a kind is not looked up as wireless, so only its hardware type counts: a bridge
  // reporting ARPHRD_ETHER becomes Ethernet.
  facts.type =
      AdapterTypeFor(link.hardware_type, hardware && SysfsLinkIsWireless(link, sources->sysfs));
  if (hardware) facts.description = ModelName(link, sources);
  // For a link of kind "bridge" without an ethtool socket, the model and the driver both stay
  // empty and the description is "bridge".
  if (facts.description.empty()) facts.description = DriverName(link, sources);
  if (facts.description.empty()) facts.description = link.kind;
  if (facts.description.empty()) facts.description = link.name;
  return facts;
}

}  // namespace vornix::adapters
