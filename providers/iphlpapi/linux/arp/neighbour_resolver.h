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
// routing table choose the interface. Answers 0 with *found filled, or an
// errno: EHOSTUNREACH (not on a directly connected subnet, nobody answered
// in time), EADDRNOTAVAIL (no local interface has source), or why the
// sockets could not be had (EMFILE, ENOMEM, ...).
int ResolveNeighbour(uint32_t destination, uint32_t source, HardwareAddress* found);

}  // namespace vornix::arp
