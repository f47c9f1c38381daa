// Reading back the adapter list a provider wrote, and what it should hold
// for a namespace that `ip -j addr` describes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ip_json.h"
#include "vornix/iphlpapi.h"

namespace vornix::test {

struct SeenAdapter {
  uint32_t index = 0;
  uint32_t combo_index = 0;
  uint32_t type = 0;
  std::string name;
  std::string description;
  std::string mac;                                             // "02:00:00:00:05:01"
  std::vector<std::pair<std::string, std::string>> addresses;  // address, mask

  // "30 vfive 02:00:00:00:05:01 10.5.0.1/255.255.255.0 ...": what ip also knows.
  std::string Summary() const;
};

// Walks the chain in buffer (bytes long). Every pointer must point inside the
// buffer and every text be terminated within its field; each breach is a
// test failure and stops the walk.
std::vector<SeenAdapter> WalkAdapterChain(const void* buffer, size_t bytes);

// The adapters a namespace should show: its links that are up and not
// loopback, in index order, with their IPv4 addresses.
std::vector<SeenAdapter> ExpectedAdapters(const std::vector<IpLinkJson>& links);

std::vector<std::string> Summaries(const std::vector<SeenAdapter>& adapters);

// The caller's side of GetAdaptersInfo's two-call protocol (size query, then
// fetch), in the calling thread's namespace.
struct Fetched {
  uint32_t query = 0;
  uint32_t size = 0;
  uint32_t fetch = 0;
  std::vector<SeenAdapter> adapters;
};

Fetched FetchAdapters(GetAdaptersInfoFn get);

// GetAdaptersInfo of the real provider, libiphlpapi.so, loaded by name once
// (beside the test programs); null, with dlerror() saying why, when it
// cannot be loaded.
GetAdaptersInfoFn LoadedProvider();

// "255.255.255.0" for 24.
std::string MaskText(int prefix_length);

}  // namespace vornix::test
