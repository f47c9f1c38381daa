// What the check of a provider's headers adds to loading it, beside the
// anchor of loading and unloading a small library that nothing holds
// (zlib, which every Debian system has). Only a cold load pays
// for the check: a resident provider is taken as it is.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include "elf_extent.h"

namespace {

void BM_Anchor_DlopenDlclose(benchmark::State& state) {
  for (auto _ : state) {
    void* library = dlopen("libz.so.1", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return state.SkipWithError("libz.so.1 not found");
    dlclose(library);
  }
}
BENCHMARK(BM_Anchor_DlopenDlclose);

void BM_ProviderHeaderCheck(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(vornix::linux_platform::LoaderWouldMapAShortFile("libiphlpapi.so"));
  }
}
BENCHMARK(BM_ProviderHeaderCheck);

}  // namespace

BENCHMARK_MAIN();
