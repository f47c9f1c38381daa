// Every export of the real module, with the real providers, under a fault
// at each point where the platform can fail it: the nth allocation, open,
// socket, dlopen or iconv_open, for n from 1 until the call meets no
// fault, on the export's first call in a process (cold) and on a later one
// (warm). At every point: no crash, the outcome and message named for
// that fault by where it hit and what it asked for (fault_outcomes.cc; a
// point no rule names fails), the next call answering as if nothing had
// happened, and nothing left behind (descriptors, mappings, heap).
//
// The host runs in a network namespace made here, with one veth link to a
// peer namespace, so the adapters and the ARP target are known. What may
// be kept between calls by design (the providers stay loaded, the adapter
// provider may keep a snapshot) is allowed for by comparing a warm point
// after its clean call with the state before its fault, and a cold point
// after its clean call with a cold run that met no fault.
#include <arpa/inet.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <iconv.h>
#include <sched.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "fault_outcomes.h"
#include "fault_point.h"
#include "fault_shim.h"
#include "netns.h"

namespace vornix::testing {
namespace {

constexpr unsigned char kHostMac[6] = {0x02, 0x00, 0x5e, 0x31, 0x00, 0x01};
constexpr unsigned char kPeerMac[6] = {0x02, 0x00, 0x5e, 0x32, 0x00, 0x01};
constexpr char kPeerAddress[] = "10.77.31.2";
// A run past this many points of one kind is a loop, not a call.
constexpr uint64_t kMostPoints = 20000;

struct KindCase {
  int kind;
  const char* name;
  const char* refuse_dlopen;  // a provider made missing for this case
};

constexpr KindCase kKinds[] = {
    {kVornixFaultAllocation, "allocation", nullptr},
    {kVornixFaultOpen, "open", nullptr},
    {kVornixFaultSocket, "socket", nullptr},
    {kVornixFaultDlopen, "dlopen", nullptr},
    {kVornixFaultIconvOpen, "iconv_open", nullptr},
    // Messages are converted only when one is shown: the IP Helper
    // provider missing shows one, and it must stay readable.
    {kVornixFaultIconvOpen, "iconv_open, IP Helper missing", "libiphlpapi"},
    // Nor may a message be lost, or an exception escape, when there is no
    // memory for showing it.
    {kVornixFaultAllocation, "allocation, IP Helper missing", "libiphlpapi"},
};

std::string MacText(const unsigned char* mac) {
  char text[18];
  std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1], mac[2], mac[3],
                mac[4], mac[5]);
  return text;
}

class FaultInjection : public ::testing::TestWithParam<Export> {
 protected:
  static void SetUpTestSuite() {
    UseNoDisplay();
    if (!vornix::test::CanCreateNamespaces()) return;
    host_ = std::make_unique<vornix::test::Netns>("fihost");
    peer_ = std::make_unique<vornix::test::Netns>("fipeer");
    if (!host_->ok() || !peer_->ok() ||
        !vornix::test::ConnectVeth(*host_, "fi0", MacText(kHostMac), "10.77.31.1/24", *peer_, "fp0",
                                   MacText(kPeerMac), std::string(kPeerAddress) + "/24")) {
      return;
    }
    // The whole host moves into its namespace, so every forked point
    // starts there; its own namespace is taken back at the end.
    original_ = open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
    int entered = open(("/run/netns/" + host_->name()).c_str(), O_RDONLY | O_CLOEXEC);
    in_namespace_ = original_ >= 0 && entered >= 0 && setns(entered, CLONE_NEWNET) == 0;
    if (entered >= 0) close(entered);
  }
  static void TearDownTestSuite() {
    if (original_ >= 0) {
      setns(original_, CLONE_NEWNET);
      close(original_);
      original_ = -1;
    }
    peer_.reset();
    host_.reset();
  }

  void SetUp() override {
    if (!in_namespace_) GTEST_SKIP() << "needs root and iproute2 for its namespaces";
    shim_ = FindShim();
    if (!shim_.ok()) GTEST_SKIP() << "run with the fault shim preloaded (LD_PRELOAD)";
    ASSERT_TRUE(module_.ok()) << module_.error();
    KeepWhatTheSystemKeeps();
    inet_pton(AF_INET, kPeerAddress, &peer_address_);
    std::memcpy(references_.host_mac, kHostMac, 6);
    std::memcpy(references_.peer_mac, kPeerMac, 6);
  }

  // Providers stay resident once loaded, the loader keeps the search path
  // it worked out, and the C library keeps the converters it loaded: all
  // are done here once, before any point, so
  // that a fault which sends a call down another path (a fallback that
  // loads the adapter provider, a message that loads the GBK converter)
  // does not read as a leak. The exports' own first calls stay cold.
  static void KeepWhatTheSystemKeeps() {
    // The loader takes the module's RUNPATH apart once for each time the
    // module is loaded, on the first search from it (the module searches
    // when a provider is not loaded yet); each test loads the module anew.
    if (void* module = dlopen("libVornixDllFun.so", RTLD_NOW | RTLD_NOLOAD)) {
      Dl_serinfo size;
      dlinfo(module, RTLD_DI_SERINFOSIZE, &size);
      dlclose(module);
    }
    static bool done = false;
    if (done) return;
    done = true;
    for (const char* provider : {"libdiskserial.so", "libiphlpapi.so"}) {
      dlopen(provider, RTLD_NOW | RTLD_LOCAL);
    }
    iconv_t converter = iconv_open("UTF-8", "GBK");
    if (converter != reinterpret_cast<iconv_t>(-1)) iconv_close(converter);
  }

  PointPlan Plan(Mode mode, const KindCase& kind, uint64_t nth) const {
    PointPlan plan;
    plan.which = GetParam();
    plan.mode = mode;
    plan.kind = kind.kind;
    plan.nth = nth;
    plan.refuse_dlopen = kind.refuse_dlopen;
    plan.peer = peer_address_;
    return plan;
  }

  // The answer without a fault, and as it is with libdiskserial.so
  // missing (GetComputerID's fallback).
  void TakeReferences(const KindCase& kind) {
    PointReport plain = RunPoint(module_.exports(), shim_, Plan(Mode::kWarm, kind, 0));
    ASSERT_FALSE(plain.crashed) << plain.crash;
    references_.normal = plain.faulted;
    reference_lines_ = plain.faulted_lines;
    references_.normal_lines = plain.faulted_lines;
    ASSERT_EQ(plain.clean, plain.faulted) << "two calls without a fault differ";
    KindCase missing_disk = {kind.kind, "", "libdiskserial"};
    PointReport fallback = RunPoint(module_.exports(), shim_, Plan(Mode::kWarm, missing_disk, 0));
    ASSERT_FALSE(fallback.crashed) << fallback.crash;
    references_.without_disk = fallback.faulted;
  }

  // The fault's outcome, the clean call after it and what the process kept.
  void CheckPoint(const PointPlan& plan, const PointReport& report, const PointReport& cold_run) {
    std::string where = std::string(ExportName(plan.which)) +
                        (plan.mode == Mode::kCold ? " cold" : " warm") + ", call " +
                        std::to_string(plan.nth) + " of its kind failed" +
                        (report.site.empty() ? "" : " (from " + report.site + ")") +
                        (report.detail.empty() ? "" : " asking for " + report.detail);
    const Expectation* expectation = ExpectationFor(
        plan.which, plan.kind, plan.refuse_dlopen != nullptr, report.site, report.detail);
    std::string verdict = expectation == nullptr
                              ? std::string("no outcome is named for a fault here")
                              : JudgeFaulted(plan.which, report.faulted, report.faulted_lines,
                                             references_, *expectation);
    EXPECT_EQ(verdict, "") << where;
    EXPECT_EQ(report.clean, references_.normal)
        << where << ": the next call answered " << Describe(report.clean);
    EXPECT_EQ(report.clean_lines, reference_lines_) << where << ": the next call's messages";
    // After the clean call everything is as it was: for a warm point, as
    // before its fault. A cold point's first call builds what providers
    // keep, so a fault there may leave it built otherwise; it is compared
    // in a fork, where the provider builds it afresh, with a run that met
    // no fault (each counted from its own fork, as the host's own heap
    // moves between forks). Once warm, the faulted call itself keeps no
    // descriptor and maps nothing new.
    std::string kept = plan.mode == Mode::kWarm
                           ? Growth(report.before, report.after_clean)
                           : GrowthBeyond(cold_run.at_start, cold_run.after_rebuild,
                                          report.at_start, report.after_rebuild);
    if (plan.mode == Mode::kWarm) {
      ProcessState fault_only = report.after_fault;
      fault_only.heap_blocks = 0;  // a snapshot dropped may be rebuilt by the next call
      std::string fault_kept = Growth(report.before, fault_only);
      if (!fault_kept.empty())
        kept += (kept.empty() ? "" : "; ") + ("by the faulted call: " + fault_kept);
    }
    EXPECT_EQ(kept, "") << where << ": left behind";
    if (!verdict.empty() || !kept.empty()) ++failures_;
  }

  void RunKind(Mode mode, const KindCase& kind) {
    PointPlan unfaulted = Plan(Mode::kCold, kind, 0);
    unfaulted.visit_fallback = true;
    PointReport cold_run = RunPoint(module_.exports(), shim_, unfaulted);
    ASSERT_FALSE(cold_run.crashed) << cold_run.crash;
    for (uint64_t nth = 1; nth <= kMostPoints; ++nth) {
      PointPlan plan = Plan(mode, kind, nth);
      PointReport report = RunPoint(module_.exports(), shim_, plan);
      ++points_[kind.name];
      if (report.crashed) {
        ++crashes_;
        ADD_FAILURE() << ExportName(plan.which) << ", call " << nth << " of " << kind.name
                      << " failed: " << report.crash;
        continue;
      }
      if (!report.met) break;
      CheckPoint(plan, report, cold_run);
    }
  }

  void RunAll() {
    for (const KindCase& kind : kKinds) {
      SCOPED_TRACE(kind.name);
      TakeReferences(kind);
      if (HasFatalFailure()) return;
      for (Mode mode : {Mode::kCold, Mode::kWarm}) {
        SCOPED_TRACE(mode == Mode::kCold ? "cold" : "warm");
        RunKind(mode, kind);
      }
    }
    size_t total = 0;
    std::string detail;
    for (const auto& [name, count] : points_) {
      total += count;
      detail += std::string(detail.empty() ? "" : ", ") + name + " " + std::to_string(count);
    }
    std::printf("%s: %zu fault points (%s); %d with a leak or a wrong outcome, %d crashes\n",
                ExportName(GetParam()), total, detail.c_str(), failures_, crashes_);
    RecordProperty("points", static_cast<int>(total));
  }

  static inline std::unique_ptr<vornix::test::Netns> host_, peer_;
  static inline int original_ = -1;
  static inline bool in_namespace_ = false;

  LoadedModule module_;
  Shim shim_;
  uint32_t peer_address_ = 0;
  References references_;
  std::vector<std::string> reference_lines_;
  std::map<std::string, size_t> points_;
  int failures_ = 0;
  int crashes_ = 0;
};

TEST_P(FaultInjection, EveryPointFailsCleanly) {
  RunAll();
}

INSTANTIATE_TEST_SUITE_P(Exports, FaultInjection,
                         ::testing::Values(Export::kGetComputerID, Export::kGetIPMAC,
                                           Export::kGetNameAndMAC, Export::kGetReMoteIPMAC),
                         [](const ::testing::TestParamInfo<Export>& param) {
                           return std::string(ExportName(param.param));
                         });

}  // namespace
}  // namespace vornix::testing
