// What `ip -j addr` says about a namespace, read back for comparison.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vornix::test {

struct IpAddressJson {
  std::string local;  // "10.5.0.1"
  int prefixlen = 0;
};

struct IpLinkJson {
  uint32_t index = 0;
  std::string name;
  std::vector<std::string> flags;   // "UP", "LOOPBACK", ...
  std::string address;              // "02:00:00:00:05:01", empty when none
  std::vector<IpAddressJson> inet;  // family "inet" only, in the order shown

  bool HasFlag(const std::string& flag) const;
};

// Parses the output of `ip -j addr`; ok false when it is not that.
std::vector<IpLinkJson> ParseIpAddrJson(const std::string& text, bool* ok);

}  // namespace vornix::test
