// The links and IPv4 addresses of one network namespace, as one dump of
// each and the notifications behind them give them.
#pragma once

#include <vector>

#include "address_messages.h"
#include "link_messages.h"

namespace vornix::adapters {

using rtnl::AddressRecord;
using rtnl::LinkRecord;

struct NetworkSnapshot {
  std::vector<LinkRecord> links;         // in the kernel's order
  std::vector<AddressRecord> addresses;  // in the kernel's order
};

}  // namespace vornix::adapters
