// GetNameAndMAC (count, then fill) through the real module while links
// come and go: 1,250 links that stay and 50 that ip -batch adds (with an
// address each) and deletes as fast as it can, some 2,500 changes a second.
// What matters is the slowest call, so each iteration times one host round
// and one getifaddrs + freeifaddrs (the anchor, under the same churn), in
// alternating order. Counters: "slowest_ms" and "anchor_slowest_ms", their
// ratio "slowest_ratio", the median ratio "ratio", "short_lists" (rounds
// that missed a link that stayed), "past_room" (fills of more records
// than the count + 4 the host made room for) and "changes_per_s". Needs root.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "VornixDllFun.h"
#include "link_churn.h"
#include "netns.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kStable = 1250;
constexpr int kChurning = 50;

const vornix::test::Netns* the_namespace = nullptr;
const vornix::test::Netns* the_peers = nullptr;

decltype(&GetNameAndMAC) NameAndMAC() {
  static auto get = [] {
    void* module = dlopen("libVornixDllFun.so", RTLD_NOW | RTLD_LOCAL);
    return module != nullptr
               ? reinterpret_cast<decltype(&GetNameAndMAC)>(dlsym(module, "GetNameAndMAC"))
               : nullptr;
  }();
  return get;
}

long past_room = 0;  // fills of more than count + 4 records

// One host round: count, then fill count + 4 records (with room behind
// them for a fill that goes past). Gives the count filled.
int CountAndFill() {
  constexpr int kRoom = 4, kGuard = 1400;
  int count = 0;
  NameAndMAC()(nullptr, &count);
  std::vector<NameAndMACRecord> records(static_cast<size_t>(std::max(count, 0) + kRoom + kGuard));
  int filled = 0;
  NameAndMAC()(records.data(), &filled);
  past_room += filled > count + kRoom;
  return filled;
}

int Anchor() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) == 0) freeifaddrs(list);
  benchmark::DoNotOptimize(list);
  return 0;
}

template <typename Job>
double Seconds(Job job, int* answer) {
  auto start = Clock::now();
  *answer = job();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_SlowestCallUnderChurn(benchmark::State& state) {
  if (NameAndMAC() == nullptr) return state.SkipWithError("module not loaded");
  if (!the_namespace->EnterHere()) return state.SkipWithError("no namespace");
  if (CountAndFill() < kStable) return state.SkipWithError("wrong answer");
  vornix::test::LinkChurn churn(*the_namespace, "c", kChurning, 94, the_peers->name());
  auto began = Clock::now();
  double slowest = 0, anchor_slowest = 0;
  std::vector<double> ratios;
  long short_lists = 0;
  past_room = 0;
  bool anchor_first = true;
  for (auto _ : state) {
    int filled = 0, unused = 0;
    double anchor = anchor_first ? Seconds(Anchor, &unused) : 0;
    double mine = Seconds(CountAndFill, &filled);
    if (!anchor_first) anchor = Seconds(Anchor, &unused);
    anchor_first = !anchor_first;
    short_lists += filled < kStable;
    slowest = std::max(slowest, mine);
    anchor_slowest = std::max(anchor_slowest, anchor);
    ratios.push_back(mine / anchor);
    state.SetIterationTime(mine);
  }
  double elapsed = std::chrono::duration<double>(Clock::now() - began).count();
  std::sort(ratios.begin(), ratios.end());
  state.counters["slowest_ms"] = slowest * 1e3;
  state.counters["anchor_slowest_ms"] = anchor_slowest * 1e3;
  state.counters["slowest_ratio"] = slowest / anchor_slowest;
  state.counters["ratio"] = ratios.empty() ? 0 : ratios[ratios.size() / 2];
  state.counters["short_lists"] = static_cast<double>(short_lists);
  state.counters["past_room"] = static_cast<double>(past_room);
  state.counters["changes_per_s"] = static_cast<double>(churn.changes()) / elapsed;
}

BENCHMARK(BM_SlowestCallUnderChurn)
    ->UseManualTime()
    ->Iterations(400)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!vornix::test::CanCreateNamespaces()) {
    std::fprintf(stderr, "adapter_churn_bench: needs root and iproute2\n");
    return 0;
  }
  auto netns = std::make_unique<vornix::test::Netns>("bchu");
  auto peers = std::make_unique<vornix::test::Netns>("bchp");
  bool ok =
      netns->ok() && peers->ok() && vornix::test::AddLinks(*netns, "s", kStable, 93, peers->name());
  the_namespace = netns.get();
  the_peers = peers.get();
  if (ok) benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return ok ? 0 : 1;
}
