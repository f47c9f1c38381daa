/*
 * Turns a scenario name into the adapters and the optional size-query error that the fake
 * GetAdaptersInfo replays. Nothing is kept between calls: each builds its list afresh and returns
 * it by value, so the caller may move the adapters out without spoiling a later answer.
 */
#include "fake_scenarios.h"

#include <cstring>

namespace vornix::testing {
namespace {

// eth0 has to keep its MAC: the origin test expects 00-11-22-33-44-55 from GetIPMAC(0, ...).
std::vector<FakeAdapter> Standard() {
  return {
      {.name = "eth0",
       .description = "Intel(R) PRO/1000 MT Network Connection",
       .mac = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55},
       .addresses = {{"192.168.10.2", "255.255.255.0"}, {"10.1.2.3", "255.0.0.0"}}},
      {.name = "wlan0",
       .description = "Wireless LAN",
       .type = VORNIX_IF_TYPE_IEEE80211,
       .mac = {0x00, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE},
       .addresses = {{"192.168.20.7", "255.255.255.0"}}},
      {.name = "eth1",
       .description = "Realtek PCIe GbE Family Controller",
       .mac = {0x00, 0x11, 0x22, 0x33, 0x44, 0x57},
       .addresses = {{"172.16.0.9", "255.255.0.0"}}},
  };
}

}  // namespace

Scenario ScenarioNamed(const char* name) {
  // getenv gives null for an unset variable, and strcmp may not take null, so that test comes
  // first.
  if (name == nullptr || std::strcmp(name, "standard") == 0) return {Standard(), {}};
  if (std::strcmp(name, "ppp") == 0) {
    return {{{.name = "ppp0",
              .description = "WAN PPP Adaptor",
              .type = VORNIX_IF_TYPE_PPP,
              .mac = {0x02, 0x50, 0xF2, 0x00, 0x00, 0x01},
              .addresses = {{"10.64.0.1", "255.255.255.255"}}}},
            {}};
  }
  if (std::strcmp(name, "pppoe") == 0) {
    return {{{.name = "eth9",
              .description = "WAN Miniport PPPoE Adapter",
              .mac = {0x00, 0x11, 0x22, 0x33, 0x44, 0x99},
              .addresses = {{"10.65.0.1", "255.255.255.255"}}}},
            {}};
  }
  // The adapters stay the standard ones, so 31 is the only difference from "standard".
  if (std::strcmp(name, "refuse") == 0) return {Standard(), 31};
  if (std::strcmp(name, "planted") == 0) {
    return {{{.name = "planted",
              .description = "planted",
              .mac = {0xBA, 0xD0, 0xBA, 0xD0, 0xBA, 0xD0},
              .addresses = {{"0.0.0.0", "0.0.0.0"}}}},
            {}};
  }
  // Unknown names, misspelt ones too, also end here.
  return {};  // "none"
}

}  // namespace vornix::testing
