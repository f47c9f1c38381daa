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

namespace {

// The module, loaded by name once for the whole run as a host would.
struct Module {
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
  static const Module module;
  return module;
}

// The sysfs file that holds the serial of the disk under "/", found once.
std::string RootDiskSerialFile() {
  struct stat root;
  if (stat("/", &root) != 0) return {};
  char link[64];
  std::snprintf(link, sizeof link, "/sys/dev/block/%u:%u", major(root.st_dev), minor(root.st_dev));
  char resolved[4096];
  if (realpath(link, resolved) == nullptr) return {};
  std::string disk = resolved;
  if (access((disk + "/partition").c_str(), F_OK) == 0) disk = disk.substr(0, disk.rfind('/'));
  for (const char* name : {"/serial", "/device/serial", "/device/vpd_pg80"}) {
    if (access((disk + name).c_str(), R_OK) == 0) return disk + name;
  }
  return {};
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
    if (count > 0 && count <= 48) module.get_name_and_mac(records.data(), &count);
    benchmark::DoNotOptimize(count);
  }
}

void BM_Anchor_ReadRootDiskSerial(benchmark::State& state) {
  static const std::string file = RootDiskSerialFile();
  if (file.empty()) return state.SkipWithError("no sysfs serial for the root disk");
  char buffer[128];
  for (auto _ : state) {
    FILE* f = std::fopen(file.c_str(), "re");
    size_t got = f != nullptr ? std::fread(buffer, 1, sizeof buffer, f) : 0;
    if (f != nullptr) std::fclose(f);
    benchmark::DoNotOptimize(got);
  }
}

void BM_GetComputerID(benchmark::State& state) {
  const Module& module = TheModule();
  if (module.get_computer_id == nullptr) return state.SkipWithError("module not loaded");
  ComputerIDRecord id;
  for (auto _ : state) benchmark::DoNotOptimize(module.get_computer_id(&id, 0));
}

BENCHMARK(BM_Anchor_Getifaddrs)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(BM_GetIPMAC_FirstEthernet)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(BM_GetNameAndMAC_CountAndFill)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(BM_Anchor_ReadRootDiskSerial)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(BM_GetComputerID)->Threads(1)->Threads(8)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
