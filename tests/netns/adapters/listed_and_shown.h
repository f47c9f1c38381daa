// The two sides every live-table test compares: what the loaded provider
// lists now, and what `ip -j addr` says a namespace holds, both as
// adapter summaries.
#pragma once

#include <string>
#include <vector>

#include "netns.h"

namespace vornix::test {

// The provider's list, in the calling thread's namespace.
std::vector<std::string> Listed();

// The adapters netns should show, from ip (a test failure when its answer
// cannot be read).
std::vector<std::string> Shown(const Netns& netns);

}  // namespace vornix::test
