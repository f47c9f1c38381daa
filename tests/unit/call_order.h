// What the platform contract asks of the order of calls, as checks on the
// fake platform's call log: the uses of a resource keep their order, and
// each resource is given back once, after its last use. The order in which
// several resources are given back is left open.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace vornix::testing {

// The log without its give-backs ("release ...", "free", "close_file",
// "close_search").
std::vector<std::string> WithoutGiveBacks(const std::vector<std::string>& calls);

// True when give_back is logged exactly once, after every call in uses.
bool GivenBackOnceAfter(const std::vector<std::string>& calls, const std::string& give_back,
                        std::initializer_list<std::string> uses);

}  // namespace vornix::testing
