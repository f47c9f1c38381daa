/*
 * Checks a call log by exact string comparison, apart from the "release " prefix, so the names
 * given must match the logged text in full.
 */
#include "call_order.h"

#include <algorithm>

namespace vornix::testing {
namespace {

bool IsGiveBack(const std::string& call) {
  return call.rfind("release ", 0) == 0 || call == "free" || call == "close_file" ||
         call == "close_search";
}

}  // namespace

std::vector<std::string> WithoutGiveBacks(const std::vector<std::string>& calls) {
  std::vector<std::string> uses;
  for (const std::string& call : calls) {
    if (!IsGiveBack(call)) uses.push_back(call);
  }
  return uses;
}

bool GivenBackOnceAfter(const std::vector<std::string>& calls, const std::string& give_back,
                        std::initializer_list<std::string> uses) {
  if (std::count(calls.begin(), calls.end(), give_back) != 1) return false;
  // The count above guarantees a match, so this splits the log in two: each use must occur before
  // the split and not again after it.
  auto at = std::find(calls.begin(), calls.end(), give_back);
  for (const std::string& use : uses) {
    if (std::find(at, calls.end(), use) != calls.end()) return false;  // used after
    if (std::find(calls.begin(), at, use) == at) return false;         // never used
  }
  return true;
}

}  // namespace vornix::testing
