// Resolves an IPv4 neighbour's hardware address through the kernel's own
// neighbour table, as SendARP answers it. Thread-safe: each call works on
// sockets of its own and touches no shared state.
#pragma once

#include <cstdint>

namespace vornix::arp {

struct HardwareAddress {
  uint8_t bytes[6] = {};
};

// destination and source are IPv4 in network order; source 0 lets the
// routing table choose the interface. Answers 0 with *found filled, or
// VORNIX_ERROR_BAD_NET_NAME (not on a directly connected subnet, nobody
// answered in time), VORNIX_ERROR_NOT_FOUND (no local interface has source).
uint32_t ResolveNeighbour(uint32_t destination, uint32_t source, HardwareAddress* found);

}  // namespace vornix::arp
