#include "fault_outcomes.h"

#include <initializer_list>

#include "fault_shim.h"

namespace vornix::testing {
namespace {

// The messages as the user reads them on standard error.
const char kNoMemory[] = "错误: 内存分配失败！";
// Messages are compared as whole lines, so a change of even one character in an export's text has
// to be made here too.
const char kSerialFailed[] = "ERROR: GetProcAddress HMODULE hmodle GetSerialNumber Error";

// Works as a wildcard only while no real fault kind has this value.
constexpr int kAnyKind = -1;

// A rule applies when all its conditions hold. Unlike kind, site and detail, provider_missing has
// no wildcard: a rule serves either runs with a provider refused or runs without.
struct Rule {
  std::initializer_list<Export> exports;
  int kind;
  bool provider_missing;
  const char* site;    // part of the failed call's object; null for any
  const char* detail;  // part of what it asked for; null for any
  Expectation expect;
};

// First match wins.
const Rule kRules[] = {
    {{Export::kGetComputerID, Export::kGetIPMAC, Export::kGetNameAndMAC, Export::kGetReMoteIPMAC},
     kAnyKind,
     true,
     nullptr,
     nullptr,
     {Outcome::kAsWithoutFault, nullptr,
      "with a provider missing, a fault neither loses nor changes its message"}},
    {{Export::kGetComputerID, Export::kGetIPMAC, Export::kGetNameAndMAC, Export::kGetReMoteIPMAC},
     kVornixFaultDlopen,
     false,
     "libVornixDllFun",
     "lib",
     {Outcome::kAsWithoutFault, nullptr,
      "the check for a resident provider failed: the loader's search still finds it"}},
    {{Export::kGetComputerID},
     kVornixFaultOpen,
     false,
     "libdiskserial",
     nullptr,
     {Outcome::kFallback, kSerialFailed,
      "the disk provider cannot read the serial: the identity falls back, and says so", true}},
    {{Export::kGetComputerID},
     kVornixFaultAllocation,
     false,
     "libdiskserial",
     nullptr,
     {Outcome::kAsWithoutFault, nullptr,
      "the disk provider's usual path takes nothing from the heap"}},
    {{Export::kGetIPMAC, Export::kGetNameAndMAC},
     kVornixFaultAllocation,
     false,
     "libVornixDllFun",
     nullptr,
     {Outcome::kFailure, kNoMemory, "the module's buffer for the adapter list"}},
    {{Export::kGetIPMAC, Export::kGetNameAndMAC},
     kVornixFaultAllocation,
     false,
     "libiphlpapi",
     nullptr,
     {Outcome::kAsWithoutFault, nullptr,
      "the live table cannot be built: the provider answers by the per-call path"}},
    {{Export::kGetIPMAC, Export::kGetNameAndMAC},
     kVornixFaultSocket,
     false,
     "libiphlpapi",
     "domain 16",
     {Outcome::kAsWithoutFault, nullptr,
      "the live table's socket cannot be made: the provider answers by the per-call path"}},
    {{Export::kGetReMoteIPMAC},
     kAnyKind,
     false,
     "libiphlpapi",
     nullptr,
     {Outcome::kFailure, nullptr,
      "SendARP cannot make its netlink socket or its buffer: the export fails, silently"}},
};

// Site and detail match as substrings, so a library's directory and version suffix don't matter:
// "libmnl" matches "/usr/lib/libmnl.so.0". An empty site, which a point has when dladdr names no
// object, matches only rules whose site is null.
bool Covers(const Rule& rule, Export which, int kind, bool provider_missing,
            const std::string& site, const std::string& detail) {
  bool export_named = false;
  for (Export e : rule.exports) export_named |= e == which;
  return export_named && (rule.kind == kAnyKind || rule.kind == kind) &&
         rule.provider_missing == provider_missing &&
         (rule.site == nullptr || site.find(rule.site) != std::string::npos) &&
         (rule.detail == nullptr || detail.find(rule.detail) != std::string::npos);
}

}  // namespace

// The pointer leads into the static table, so it stays valid and the caller doesn't free it. With
// a provider missing the search ends at the first rule, which takes any kind, site and detail.
const Expectation* ExpectationFor(Export which, int kind, bool provider_missing,
                                  const std::string& site, const std::string& detail) {
  for (const Rule& rule : kRules) {
    if (Covers(rule, which, kind, provider_missing, site, detail)) return &rule.expect;
  }
  return nullptr;
}

std::string JudgeFaulted(Export which, const Answer& answer, const std::vector<std::string>& lines,
                         const References& references, const Expectation& expectation) {
  Answer expected;
  std::vector<std::string> expected_lines;
  // For kAsWithoutFault the switch replaces this list with the reference lines, so a message in
  // such a rule has no effect.
  if (expectation.message != nullptr) expected_lines.push_back(expectation.message);
  switch (expectation.outcome) {
    case Outcome::kAsWithoutFault:
      expected = references.normal;
      expected_lines = references.normal_lines;
      break;
    case Outcome::kFailure:
      expected = FailureAnswer(which);
      break;
    // Only the answer comes from the run without the disk provider; the line expected with it is
    // the rule's own message.
    case Outcome::kFallback:
      expected = references.without_disk;
      break;
  }
  // Answer and messages must both be the normal ones. A normal answer shown with the fallback's
  // message doesn't pass here and goes on to the comparison below.
  if (expectation.or_as_without_fault && answer == references.normal &&
      lines == references.normal_lines) {
    return "";
  }
  std::string wrong;
  if (!(answer == expected)) wrong = "answered " + Describe(answer) + ", not " + Describe(expected);
  // The order and number of lines count, so a message shown twice is wrong.
  if (lines != expected_lines) {
    std::string shown;
    for (const std::string& line : lines) shown += " [" + line + "]";
    wrong +=
        std::string(wrong.empty() ? "" : "; ") + "messages" + (shown.empty() ? " none" : shown);
  }
  return wrong.empty() ? "" : wrong + " (" + expectation.why + ")";
}

}  // namespace vornix::testing
