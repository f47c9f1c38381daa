// What each fault point must give: the outcome and the one message (or
// none) named for the fault that was injected, by where it hit (the object
// the failed call came from) and what it asked for.
#pragma once

#include <string>

#include "export_calls.h"

namespace vornix::testing {

enum class Outcome {
  kAsWithoutFault,  // the answer and messages of the same call without a fault
  kFailure,   // the export's failure: the caller's memory as it was (GetNameAndMAC: 1, count 0)
  kFallback,  // GetComputerID from the volume serial and the MAC average
};

struct Expectation {
  Outcome outcome;
  // The one line on standard error, null for none (unused for kAsWithoutFault).
  const char* message;
  const char* why;
  // Also allowed: the answer as without the fault, where the machine may
  // hold what the fault took in a second place (a disk whose serial more
  // than one source shows).
  bool or_as_without_fault = false;
};

// The expectation for a fault of kind (a VornixFaultKind) in a call of
// which, from the object site, asking for detail; provider_missing: the run
// had a provider refused (its message is then part of the answer without
// the fault). Null when no rule names the point.
const Expectation* ExpectationFor(Export which, int kind, bool provider_missing,
                                  const std::string& site, const std::string& detail);

// "" when answer and lines are what expectation names; else what differs.
std::string JudgeFaulted(Export which, const Answer& answer, const std::vector<std::string>& lines,
                         const References& references, const Expectation& expectation);

}  // namespace vornix::testing
