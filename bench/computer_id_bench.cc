// GetComputerID through the real module beside its anchor, the open, read
// and close of the root disk's sysfs serial file. The machine's system
// calls are slow and noisy, so batches of the two are interleaved in one
// benchmark and the median of their per-batch ratios is reported.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "VornixDllFun.h"
#include "root_disk_serial.h"

namespace {

using vornix::bench::ReadSerialFile;
using vornix::bench::RootDiskSerialFile;

using Clock = std::chrono::steady_clock;

constexpr int kCallsPerBatch = 32;

// The module, loaded by name once for the whole run as a host would.
decltype(&GetComputerID) BindGetComputerID() {
  void* module = dlopen("libVornixDllFun.so", RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) return nullptr;
  return reinterpret_cast<decltype(&GetComputerID)>(dlsym(module, "GetComputerID"));
}

template <typename Call>
double BatchSeconds(Call call) {
  Clock::time_point start = Clock::now();
  for (int i = 0; i < kCallsPerBatch; ++i) call();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// One iteration is a batch of each, the export's batch timed for the
// benchmark itself; the counters give both per call and the ratio.
void BM_GetComputerID_VsSerialFile(benchmark::State& state) {
  static const decltype(&GetComputerID) get_computer_id = BindGetComputerID();
  static const std::string file = RootDiskSerialFile();
  if (get_computer_id == nullptr) return state.SkipWithError("module not loaded");
  if (file.empty()) return state.SkipWithError("no plain sysfs serial file for the root disk");
  ComputerIDRecord id{};
  std::vector<double> ratios;
  double export_total = 0, anchor_total = 0;
  for (auto _ : state) {
    // Alternate which goes first, so neither always finds the caches warm.
    bool export_first = ratios.size() % 2 == 0;
    double anchor = export_first ? 0 : BatchSeconds([&] { ReadSerialFile(file.c_str()); });
    double exported = BatchSeconds([&] { benchmark::DoNotOptimize(get_computer_id(&id, 0)); });
    if (export_first) anchor = BatchSeconds([&] { ReadSerialFile(file.c_str()); });
    state.SetIterationTime(exported);
    ratios.push_back(exported / anchor);
    export_total += exported;
    anchor_total += anchor;
  }
  std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
  double calls = static_cast<double>(state.iterations()) * kCallsPerBatch;
  state.counters["ratio"] = ratios[ratios.size() / 2];
  state.counters["export_us"] = export_total / calls * 1e6;
  state.counters["anchor_us"] = anchor_total / calls * 1e6;
}

BENCHMARK(BM_GetComputerID_VsSerialFile)->UseManualTime()->Repetitions(5);

}  // namespace

BENCHMARK_MAIN();
