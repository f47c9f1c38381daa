// The adapter lists that the fake IP Helper provider answers, chosen by the
// environment variable VORNIX_FAKE_SCENARIO at every call, so a test can
// switch scenarios between calls.
#pragma once

#include <optional>
#include <vector>

#include "fake_adapter_list.h"

namespace vornix::testing {

inline constexpr char kScenarioVariable[] = "VORNIX_FAKE_SCENARIO";

// "standard" (also when unset): eth0 (two addresses), a wireless adapter,
// eth1 (one address). "ppp": one "PPP Adaptor" of type PPP. "pppoe": one
// Ethernet "PPPoE Adapter". "none": no adapters. "refuse": the size query
// answers an error. "planted": what a library planted in the current
// directory answers; it must never be seen.
struct Scenario {
  std::vector<FakeAdapter> adapters;
  std::optional<uint32_t> size_query_answer;
};

Scenario ScenarioNamed(const char* name);

}  // namespace vornix::testing
