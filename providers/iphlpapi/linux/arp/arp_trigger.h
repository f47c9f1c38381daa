// Starts the kernel's own resolution of a neighbour, without privileges.
#pragma once

#include <cstdint>

namespace vornix::arp {

// What TriggerResolution sent.
enum class Trigger {
  kNone,         // nothing could be sent
  kEchoRequest,  // one ICMP echo request: the peer answers with an echo reply
  kUdpDatagram,  // one empty UDP datagram to the discard port (9)
};

// Sends one packet to destination (network order) through interface
// ifindex, from source when it is not 0. Sending it makes the kernel
// resolve destination's hardware address first: that resolution is the
// point, the packet itself only its occasion. An ICMP echo request when the
// caller may open ping sockets (net.ipv4.ping_group_range holds one of its
// groups), as it leaves no error behind at the peer; otherwise an empty UDP
// datagram, which a peer without a discard service answers with ICMP port
// unreachable; also when the echo request could not be sent (a firewall
// that refuses it), as then it started nothing.
Trigger TriggerResolution(uint32_t destination, uint32_t source, uint32_t ifindex);

}  // namespace vornix::arp
