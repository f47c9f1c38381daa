// The adapter jobs as ratios to their anchor, one getifaddrs + freeifaddrs,
// in namespaces of 1, 8 and 64 veth links: batches of the job and of the
// anchor alternate in one process, and the counter "ratio" is the median
// of the per-batch ratios (system calls here are slow and noisy; only
// ratios carry over between machines). The reported time is the job's own.
//   GetNameAndMAC count + fill, GetIPMAC(0): through the real module;
//   Provider: libiphlpapi.so's own size query + fetch.
// BM_NameAndMACThreads, BM_ProviderThreads: "scaling" is eight threads'
// throughput of the job over one thread's, batches again alternating.
// Needs root (it makes the namespaces).
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <ifaddrs.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

#include "VornixDllFun.h"
#include "veth_namespaces.h"
#include "vornix/iphlpapi.h"

namespace {

using Clock = std::chrono::steady_clock;

const vornix::bench::VethNamespaces* the_namespaces = nullptr;

template <typename F>
F Bind(void* library, const char* name) {
  return library != nullptr ? reinterpret_cast<F>(dlsym(library, name)) : nullptr;
}

// Loaded by name once for the whole run, as a host would.
struct Entries {
  void* module = dlopen("libVornixDllFun.so", RTLD_NOW | RTLD_LOCAL);
  void* provider = dlopen("libiphlpapi.so", RTLD_NOW | RTLD_LOCAL);
  decltype(&GetIPMAC) get_ip_mac = Bind<decltype(&GetIPMAC)>(module, "GetIPMAC");
  decltype(&GetNameAndMAC) get_name_and_mac =
      Bind<decltype(&GetNameAndMAC)>(module, "GetNameAndMAC");
  GetAdaptersInfoFn get_adapters_info = Bind<GetAdaptersInfoFn>(provider, "GetAdaptersInfo");
};

const Entries& TheEntries() {
  static const Entries entries;
  return entries;
}

void Anchor() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) == 0) freeifaddrs(list);
  benchmark::DoNotOptimize(list);
}

int NameAndMACCountAndFill() {
  int count = 0;
  TheEntries().get_name_and_mac(nullptr, &count);
  std::vector<NameAndMACRecord> records(static_cast<size_t>(std::max(count, 0)));
  TheEntries().get_name_and_mac(records.data(), &count);
  return count;
}

int IPMACFirstEthernet() {
  unsigned char mac[8] = {};
  return TheEntries().get_ip_mac(0, mac);
}

int ProviderSizeAndFetch() {
  uint32_t size = 0;
  if (TheEntries().get_adapters_info(nullptr, &size) != VORNIX_ERROR_BUFFER_OVERFLOW) return -1;
  auto* buffer = static_cast<IP_ADAPTER_INFO*>(std::malloc(size));
  int adapters = 0;
  if (TheEntries().get_adapters_info(buffer, &size) == VORNIX_NO_ERROR) {
    for (IP_ADAPTER_INFO* a = buffer; a != nullptr; a = a->Next) ++adapters;
  }
  std::free(buffer);
  return adapters;
}

// Seconds that calls of job take, one after another.
template <typename Job>
double TimeBatch(Job job, int calls) {
  auto start = Clock::now();
  for (int i = 0; i < calls; ++i) benchmark::DoNotOptimize(job());
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// About a millisecond of the anchor a batch.
int CallsPerBatch(int links) {
  return links >= 64 ? 4 : links >= 8 ? 16 : 64;
}

// Each iteration is one batch of the anchor and one of job, in alternating
// order; the iteration's time is the job's per call.
template <typename Job>
void RatioToAnchor(benchmark::State& state, Job job, int adapters) {
  int links = static_cast<int>(state.range(0));
  if (!the_namespaces->Enter(links)) return state.SkipWithError("no namespace");
  if (job() != adapters) return state.SkipWithError("wrong answer");
  int calls = CallsPerBatch(links);
  std::vector<double> ratios;
  bool anchor_first = true;
  for (auto _ : state) {
    double anchor = 0, mine = 0;
    if (anchor_first)
      anchor = TimeBatch(
          [] {
            Anchor();
            return 0;
          },
          calls);
    mine = TimeBatch(job, calls);
    if (!anchor_first)
      anchor = TimeBatch(
          [] {
            Anchor();
            return 0;
          },
          calls);
    anchor_first = !anchor_first;
    ratios.push_back(mine / anchor);
    state.SetIterationTime(mine / calls);
  }
  state.counters["ratio"] = Median(ratios);
  state.counters["links"] = links;
}

void BM_NameAndMACCountAndFill(benchmark::State& state) {
  RatioToAnchor(state, NameAndMACCountAndFill, static_cast<int>(state.range(0)));
}

void BM_IPMACFirstEthernet(benchmark::State& state) {
  RatioToAnchor(state, IPMACFirstEthernet, 1);
}

void BM_ProviderSizeAndFetch(benchmark::State& state) {
  RatioToAnchor(state, ProviderSizeAndFetch, static_cast<int>(state.range(0)));
}

// Calls per second of threads callers of job, each making calls calls.
// New threads start in this thread's namespace.
template <typename Job>
double Throughput(Job job, int threads, int calls) {
  auto start = Clock::now();
  std::vector<std::thread> callers;
  for (int t = 0; t < threads; ++t) {
    callers.emplace_back([job, calls] {
      for (int i = 0; i < calls; ++i) benchmark::DoNotOptimize(job());
    });
  }
  for (std::thread& caller : callers) caller.join();
  return threads * calls / std::chrono::duration<double>(Clock::now() - start).count();
}

template <typename Job>
void ScalingToEightThreads(benchmark::State& state, Job job) {
  int links = static_cast<int>(state.range(0));
  if (!the_namespaces->Enter(links)) return state.SkipWithError("no namespace");
  int calls = 100 * CallsPerBatch(links);
  std::vector<double> scaling;
  for (auto _ : state) {
    double one = Throughput(job, 1, calls);
    double eight = Throughput(job, 8, calls);
    scaling.push_back(eight / one);
    state.SetIterationTime(1 / eight);
  }
  state.counters["scaling"] = Median(scaling);
  state.counters["cores"] = std::thread::hardware_concurrency();
  state.counters["links"] = links;
}

void BM_NameAndMACThreads(benchmark::State& state) {
  ScalingToEightThreads(state, NameAndMACCountAndFill);
}

void BM_ProviderThreads(benchmark::State& state) {
  ScalingToEightThreads(state, ProviderSizeAndFetch);
}

void LinkCounts(benchmark::internal::Benchmark* bench) {
  for (int count : vornix::bench::kLinkCounts) bench->Arg(count);
  bench->UseManualTime();
}

BENCHMARK(BM_NameAndMACCountAndFill)->Apply(LinkCounts)->Iterations(15);
BENCHMARK(BM_IPMACFirstEthernet)->Apply(LinkCounts)->Iterations(15);
BENCHMARK(BM_ProviderSizeAndFetch)->Apply(LinkCounts)->Iterations(15);
BENCHMARK(BM_NameAndMACThreads)->Apply(LinkCounts)->Iterations(9);
BENCHMARK(BM_ProviderThreads)->Apply(LinkCounts)->Iterations(9);

}  // namespace

int main(int argc, char** argv) {
  return vornix::bench::RunWithVethNamespaces(argc, argv, "adapter_ratios_bench", &the_namespaces);
}
