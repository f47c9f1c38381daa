// The type and human-readable description of an adapter.
//
// The description is the device's model from the hardware database when
// the system has one (hardware devices only), else its driver's name, else
// the link kind ("veth", "bridge"), else the interface name.
#pragma once

#include <cstdint>
#include <string>

#include "link_messages.h"

struct udev;
struct udev_hwdb;

namespace vornix::adapters {

using rtnl::LinkRecord;

// The hardware database's model name (ID_MODEL_FROM_DATABASE) for a
// device's key ("pci:v00008086d000015B8...", "usb:v0BDAp8153"), empty when
// it knows none.
using ModelLookup = std::string (*)(const char* modalias);

// What one call uses to describe every adapter. ethtool_socket is any
// socket of the calling thread's namespace (SIOCETHTOOL works on all of
// them), owned by the caller; the hardware database is opened at most once,
// when first needed, and released by CloseDescriptionSources. Tests point
// sysfs at a fixture tree and look_up_model at a database of their own.
struct DescriptionSources {
  int ethtool_socket = -1;
  const char* sysfs = "/sys";
  ModelLookup look_up_model = nullptr;  // null: the system's database (libudev)
  udev* udev_context = nullptr;
  udev_hwdb* hwdb = nullptr;
  bool hwdb_tried = false;
};

void CloseDescriptionSources(DescriptionSources* sources);

struct AdapterFacts {
  uint32_t type = 0;  // VORNIX_IF_TYPE_*
  std::string description;
};

// The adapter type for an ARPHRD_* hardware type.
uint32_t AdapterTypeFor(uint16_t hardware_type, bool wireless);

AdapterFacts DescribeAdapter(const LinkRecord& link, DescriptionSources* sources);

}  // namespace vornix::adapters
