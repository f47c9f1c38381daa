// Starts the kernel's own resolution of a neighbour, without privileges.
#pragma once

#include <cstdint>

namespace vornix::arp {

// Sends one empty UDP datagram to destination (network order) through
// interface ifindex, from source when it is not 0. Sending it makes the
// kernel resolve destination's hardware address first; the datagram goes to
// the discard port of a host on the link. False when it could not be sent.
bool TriggerResolution(uint32_t destination, uint32_t source, uint32_t ifindex);

}  // namespace vornix::arp
