// Each export per call through the real module, beside the anchor of the
// same job done directly, on one thread and on eight at once.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <ifaddrs.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "VornixDllFun.h"
#include "root_disk_serial.h"

namespace {

// The module, loaded by name once for the whole run as a host would.
struct Module {
  // Must stay the first member: the initializers below run in declaration order and Bind reads
  // handle. When the load fails, handle and the pointers below are null, which the benchmarks test
  // before their loops.
  void* handle = dlopen("libVornixDllFun.so", RTLD_NOW | RTLD_LOCAL);
  decltype(&GetIPMAC) get_ip_mac = Bind<decltype(&GetIPMAC)>("GetIPMAC");
  decltype(&GetNameAndMAC) get_name_and_mac = Bind<decltype(&GetNameAndMAC)>("GetNameAndMAC");
  decltype(&GetComputerID) get_computer_id = Bind<decltype(&GetComputerID)>("GetComputerID");

  template <typename F>
  F Bind(const char* name) {
    return handle != nullptr ? reinterpret_cast<F>(dlsym(handle, name)) : nullptr;
  }
};

const Module& TheModule() {
  // Built on the first call; when eight threads arrive at once, one runs the load and the others
  // wait. The handle is not closed, so the pointers hold until the process ends.
  static const Module module;
  return module;
}

void BM_Anchor_Getifaddrs(benchmark::State& state) {
  for (auto _ : state) {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) == 0) freeifaddrs(list);
    benchmark::DoNotOptimize(list);
  }
}

void BM_GetIPMAC_FirstEthernet(benchmark::State& state) {
  const Module& module = TheModule();
  if (module.get_ip_mac == nullptr) return state.SkipWithError("module not loaded");
  unsigned char mac[8];
  for (auto _ : state) benchmark::DoNotOptimize(module.get_ip_mac(0, mac));
}

void BM_GetNameAndMAC_CountAndFill(benchmark::State& state) {
  const Module& module = TheModule();
  if (module.get_name_and_mac == nullptr) return state.SkipWithError("module not loaded");
  std::vector<NameAndMACRecord> records(64);
  for (auto _ : state) {
    int32_t count = 0;
    module.get_name_and_mac(nullptr, &count);
    // The list can grow between the two calls, so the fill runs only for counts 1 to 48, which
    // leaves at least 16 of the 64 records spare. A count of 50 skips the fill, and that iteration
    // times the count alone.
    if (count > 0 && count <= 48) module.get_name_and_mac(records.data(), &count);
    benchmark::DoNotOptimize(count);
  }
}

void BM_Anchor_ReadRootDiskSerial(benchmark::State& state) {
  // Shared by the threads and found once, ahead of the timed loop, so the disk lookup stays out of
  // the figures.
  static const std::string file = vornix::bench::RootDiskSerialFile();
  if (file.empty()) return state.SkipWithError("no sysfs serial for the root disk");
  for (auto _ : state) vornix::bench::ReadSerialFile(file.c_str());
}

void BM_GetComputerID(benchmark::State& state) {
  const Module& module = TheModule();
  if (module.get_computer_id == nullptr) return state.SkipWithError("module not loaded");
  ComputerIDRecord id;
  for (auto _ : state) benchmark::DoNotOptimize(module.get_computer_id(&id, 0));
}

// Wall time, so that waiting inside system calls counts too.
BENCHMARK(BM_Anchor_Getifaddrs)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(BM_GetIPMAC_FirstEthernet)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(BM_GetNameAndMAC_CountAndFill)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(BM_Anchor_ReadRootDiskSerial)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(BM_GetComputerID)->Threads(1)->Threads(8)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
