#include "fault_point.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

namespace vornix::testing {
namespace {

// What the child sends back through a pipe: plain bytes only.
struct Wire {
  uint64_t calls;
  bool met;
  char site[256];
  char detail[256];
  Answer faulted, clean;
  ProcessState at_start, before, after_fault, after_clean, after_rebuild;
  size_t fault_begin, fault_end, clean_end;  // offsets into messages
  char messages[8192];
};

// glibc keeps the text of a failed dlopen until dlerror is called; a host
// that checks for errors calls it, and so does this one.
void DrainDlerror() {
  dlerror();
  dlerror();
}

// GetComputerID once more with the disk-serial provider refused: the
// volume serial and the MAC average answer, and the adapter provider keeps
// whatever it keeps between calls.
void VisitFallback(const Exports& exports, const Shim& shim, const PointPlan& plan) {
  if (plan.which != Export::kGetComputerID) return;
  shim.refuse_dlopen("libdiskserial");
  CallExport(exports, plan.which, plan.peer);
  shim.refuse_dlopen(plan.refuse_dlopen);
}

// The state of a child of this process after one more call. Providers
// drop what they kept in the parent and build it afresh there, so what
// remains beyond a run without a fault is what a call lost, not a table
// that a fault made the provider rebuild with other capacities.
ProcessState StateAfterRebuild(const Exports& exports, const PointPlan& plan) {
  ProcessState state;
  int ends[2];
  if (pipe(ends) != 0) return state;
  pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    // Its messages are not the point's: they go nowhere.
    int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    dup2(nowhere, STDERR_FILENO);
    close(nowhere);
    CallExport(exports, plan.which, plan.peer);
    DrainDlerror();
    ProcessState rebuilt = TakeProcessState();
    _exit(write(ends[1], &rebuilt, sizeof rebuilt) == sizeof rebuilt ? 0 : 3);
  }
  close(ends[1]);
  if (child > 0 && read(ends[0], &state, sizeof state) != sizeof state) state = ProcessState{};
  close(ends[0]);
  if (child > 0) waitpid(child, nullptr, 0);
  return state;
}

size_t StderrOffset() {
  off_t offset = lseek(STDERR_FILENO, 0, SEEK_CUR);
  return offset < 0 ? 0 : static_cast<size_t>(offset);
}

void RunChild(const Exports& exports, const Shim& shim, const PointPlan& plan, int out) {
  // Standard error into memory of its own: the same descriptor number.
  int memory = memfd_create("stderr", MFD_CLOEXEC);
  dup2(memory, STDERR_FILENO);
  close(memory);
  static Wire wire;
  wire = Wire{};
  wire.at_start = TakeProcessState();
  shim.refuse_dlopen(plan.refuse_dlopen);
  if (plan.mode == Mode::kWarm) {
    for (int i = 0; i < 2; ++i) CallExport(exports, plan.which, plan.peer);
    if (plan.which == Export::kGetComputerID) VisitFallback(exports, shim, plan);
    DrainDlerror();
  }
  wire.fault_begin = StderrOffset();
  wire.before = TakeProcessState();
  shim.arm(plan.kind, plan.nth);
  wire.faulted = CallExport(exports, plan.which, plan.peer);
  wire.calls = shim.disarm();
  void* site = shim.site();
  std::strncpy(wire.detail, shim.detail(), sizeof wire.detail - 1);
  DrainDlerror();
  wire.after_fault = TakeProcessState();
  wire.fault_end = StderrOffset();
  wire.clean = CallExport(exports, plan.which, plan.peer);
  if (plan.visit_fallback) VisitFallback(exports, shim, plan);
  DrainDlerror();
  wire.after_clean = TakeProcessState();
  wire.clean_end = StderrOffset();
  wire.after_rebuild = StateAfterRebuild(exports, plan);
  wire.met = plan.nth > 0 && wire.calls >= plan.nth;
  Dl_info info;
  if (site != nullptr && dladdr(site, &info) != 0 && info.dli_fname != nullptr) {
    std::strncpy(wire.site, info.dli_fname, sizeof wire.site - 1);
  }
  size_t length = std::min(wire.clean_end, sizeof wire.messages);
  if (pread(STDERR_FILENO, wire.messages, length, 0) < 0) length = 0;
  const char* bytes = reinterpret_cast<const char*>(&wire);
  for (size_t sent = 0; sent < sizeof wire;) {
    ssize_t got = write(out, bytes + sent, sizeof wire - sent);
    if (got <= 0) _exit(3);
    sent += static_cast<size_t>(got);
  }
  _exit(0);
}

std::vector<std::string> Lines(const Wire& wire, size_t begin, size_t end) {
  std::vector<std::string> lines;
  end = std::min(end, sizeof wire.messages);
  std::string text(wire.messages + std::min(begin, end), wire.messages + end);
  for (size_t start = 0; start < text.size();) {
    size_t stop = text.find('\n', start);
    if (stop == std::string::npos) stop = text.size();
    lines.push_back(text.substr(start, stop - start));
    start = stop + 1;
  }
  return lines;
}

bool ReadWire(int in, Wire* wire) {
  char* bytes = reinterpret_cast<char*>(wire);
  for (size_t got_total = 0; got_total < sizeof *wire;) {
    ssize_t got = read(in, bytes + got_total, sizeof *wire - got_total);
    if (got <= 0) return false;
    got_total += static_cast<size_t>(got);
  }
  return true;
}

}  // namespace

Shim FindShim() {
  Shim shim;
  shim.arm = reinterpret_cast<decltype(shim.arm)>(dlsym(RTLD_DEFAULT, "vornix_fault_arm"));
  shim.disarm = reinterpret_cast<decltype(shim.disarm)>(dlsym(RTLD_DEFAULT, "vornix_fault_disarm"));
  shim.site = reinterpret_cast<decltype(shim.site)>(dlsym(RTLD_DEFAULT, "vornix_fault_site"));
  shim.refuse_dlopen = reinterpret_cast<decltype(shim.refuse_dlopen)>(
      dlsym(RTLD_DEFAULT, "vornix_fault_refuse_dlopen"));
  shim.detail = reinterpret_cast<decltype(shim.detail)>(dlsym(RTLD_DEFAULT, "vornix_fault_detail"));
  return shim;
}

PointReport RunPoint(const Exports& exports, const Shim& shim, const PointPlan& plan) {
  PointReport report;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    report.crashed = true;
    report.crash = "no pipe";
    return report;
  }
  pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    RunChild(exports, shim, plan, ends[1]);
  }
  close(ends[1]);
  static Wire wire;
  bool received = child > 0 && ReadWire(ends[0], &wire);
  close(ends[0]);
  int status = 0;
  if (child > 0) waitpid(child, &status, 0);
  if (!received || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    report.crashed = true;
    report.crash = WIFSIGNALED(status) ? std::string("killed by ") + strsignal(WTERMSIG(status))
                                       : "exit status " + std::to_string(WEXITSTATUS(status));
    return report;
  }
  report.calls = wire.calls;
  report.met = wire.met;
  report.site = wire.site;
  report.detail = wire.detail;
  report.faulted = wire.faulted;
  report.clean = wire.clean;
  report.faulted_lines = Lines(wire, wire.fault_begin, wire.fault_end);
  report.clean_lines = Lines(wire, wire.fault_end, wire.clean_end);
  report.at_start = wire.at_start;
  report.before = wire.before;
  report.after_fault = wire.after_fault;
  report.after_clean = wire.after_clean;
  report.after_rebuild = wire.after_rebuild;
  return report;
}

}  // namespace vornix::testing
