// One fault point: a forked child of the test host calls an export with
// the nth call of one kind failing, then calls it once more without, and
// reports what each call answered, what it wrote on standard error and
// what the process held before and after.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "export_calls.h"
#include "module_host.h"
#include "process_state.h"

namespace vornix::testing {

// The shim's controls, found in the process; all null without the shim.
struct Shim {
  void (*arm)(int kind, uint64_t nth) = nullptr;
  uint64_t (*disarm)() = nullptr;
  void* (*site)() = nullptr;
  void (*refuse_dlopen)(const char* text) = nullptr;
  const char* (*detail)() = nullptr;
  bool ok() const { return arm && disarm && site && refuse_dlopen && detail; }
};
Shim FindShim();

enum class Mode {
  kCold,  // the export's first call in the process
  kWarm,  // after two calls without a fault
};

struct PointPlan {
  Export which = Export::kGetComputerID;
  Mode mode = Mode::kCold;
  int kind = 0;      // a VornixFaultKind
  uint64_t nth = 0;  // 0: count the calls only
  const char* refuse_dlopen = nullptr;
  uint32_t peer = 0;  // GetReMoteIPMAC's target
  // Before the last count of the process, also take GetComputerID's
  // fallback path once (libdiskserial.so refused), so that what that path
  // keeps by design is in this run's state too.
  bool visit_fallback = false;
};

struct PointReport {
  bool crashed = false;   // the child died of a signal or did not report
  std::string crash;      // how
  uint64_t calls = 0;     // calls of the kind the faulted call made
  bool met = false;       // the nth call happened, and failed
  std::string site;       // the object the failed call came from
  std::string detail;     // what it asked for (the shim's vornix_fault_detail)
  Answer faulted, clean;  // the faulted call, and the one after it
  std::vector<std::string> faulted_lines, clean_lines;  // their stderr lines
  ProcessState at_start;                                // as forked, before any call
  ProcessState before;                                  // before the faulted call
  ProcessState after_fault;                             // right after it
  ProcessState after_clean;                             // after the clean call
  ProcessState after_rebuild;  // in a child of its own, after one more call
};

PointReport RunPoint(const Exports& exports, const Shim& shim, const PointPlan& plan);

}  // namespace vornix::testing
