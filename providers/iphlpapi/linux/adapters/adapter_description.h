// The type and human-readable description of an adapter.
//
// The description is the device's model from the hardware database when
// the system has one (hardware devices only), else the name of the driver
// sysfs shows bound to its device, else the link's kind from the dump
// ("veth", "bridge", "vxlan"), else the interface name.
#pragma once

#include <cstdint>
#include <string>

#include "hardware_database.h"
#include "link_messages.h"

namespace vornix::adapters {

using rtnl::LinkRecord;

// The hardware database's model name for a device's key
// ("pci:v00008086d000015B8..."), empty when it knows none.
using ModelLookup = std::string (*)(const char* modalias);

// What describes every adapter. Tests point sysfs at a fixture tree and
// look_up_model at a database of their own; otherwise the system's
// database is used, opened at most once, when first needed.
struct DescriptionSources {
  const char* sysfs = "/sys";
  ModelLookup look_up_model = nullptr;  // null: the system's database
  HardwareDatabase database;
};

struct AdapterFacts {
  uint32_t type = 0;  // VORNIX_IF_TYPE_*
  std::string description;
};

// The adapter type for an ARPHRD_* hardware type.
uint32_t AdapterTypeFor(uint16_t hardware_type, bool wireless);

AdapterFacts DescribeAdapter(const LinkRecord& link, DescriptionSources* sources);

}  // namespace vornix::adapters
