// How long the kernel keeps trying to resolve a neighbour on an interface,
// read from the IPv4 neighbour table dump (RTM_GETNEIGHTBL) without I/O.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vornix::arp {

// The kernel's defaults: three broadcast requests, one second apart.
struct ProbeSettings {
  uint32_t multicast_probes = 3;    // mcast_solicit
  uint32_t application_probes = 0;  // app_solicit
  uint64_t retransmit_ms = 1000;    // retrans_time_ms
};

// Search for the settings of interface ifindex in the dump.
struct ProbeSettingsSearch {
  uint32_t ifindex = 0;
  bool found_table = false;  // the table's own settings, for any interface
  ProbeSettings table;
  bool found_interface = false;
  ProbeSettings interface;
};

// Reads one datagram of the dump with seq sent from port. Returns as a
// datagram reader does (netlink_message.h): kReadMore while the dump goes
// on, kReadDone at its end, kReadFailed with errno set.
int ReadNeighbourTableDump(const void* buf, size_t length, uint32_t seq, uint32_t port,
                           ProbeSettingsSearch* search);

// The interface's settings when found, else the table's, else the defaults.
ProbeSettings ChosenSettings(const ProbeSettingsSearch& search);

// How long to wait for the kernel's verdict on a new resolution: its whole
// retry budget, (multicast + application probes) x retransmit time, plus a
// margin for the last answer to arrive; bounded to a sane range. In
// milliseconds.
uint64_t ResolutionBudgetMs(const ProbeSettings& settings);

}  // namespace vornix::arp
