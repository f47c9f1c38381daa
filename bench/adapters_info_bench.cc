// One full GetAdaptersInfo (size query, then the fetch with descriptions)
// beside glibc's getifaddrs + freeifaddrs, in namespaces of 1, 8 and 64
// Ethernet (veth) links of two IPv4 addresses each. BM_KernelDumps is the
// floor under each of the two calls: the kernel's side of the dumps alone.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <linux/rtnetlink.h>
#include <sched.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "address_messages.h"
#include "link_messages.h"
#include "netlink_socket.h"
#include "veth_namespaces.h"
#include "vornix/iphlpapi.h"

namespace {

// The namespaces of the run, made in main.
const vornix::bench::VethNamespaces* the_namespaces = nullptr;

bool EnterNamespace(int links) {
  return the_namespaces->Enter(links);
}

GetAdaptersInfoFn Provider() {
  static GetAdaptersInfoFn get = [] {
    void* library = dlopen("libiphlpapi.so", RTLD_NOW | RTLD_LOCAL);
    return library ? reinterpret_cast<GetAdaptersInfoFn>(dlsym(library, "GetAdaptersInfo"))
                   : nullptr;
  }();
  return get;
}

// The whole two-call protocol, as a host runs it.
uint32_t FullGetAdaptersInfo(GetAdaptersInfoFn get, uint32_t* adapters) {
  uint32_t size = 0;
  if (get(nullptr, &size) != VORNIX_ERROR_BUFFER_OVERFLOW) return 0;
  auto* buffer = static_cast<IP_ADAPTER_INFO*>(std::malloc(size));
  uint32_t result = get(buffer, &size);
  *adapters = 0;
  for (IP_ADAPTER_INFO* a = result == 0 ? buffer : nullptr; a != nullptr; a = a->Next) ++*adapters;
  std::free(buffer);
  return result;
}

void BM_GetAdaptersInfo(benchmark::State& state) {
  int links = static_cast<int>(state.range(0));
  GetAdaptersInfoFn get = Provider();
  if (get == nullptr || !EnterNamespace(links)) return state.SkipWithError("no provider/netns");
  uint32_t adapters = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FullGetAdaptersInfo(get, &adapters));
  }
  if (adapters != static_cast<uint32_t>(links)) state.SkipWithError("wrong adapter count");
  state.counters["links"] = links;
  state.SetComplexityN(links);
}

// The size query alone: the half of the protocol that needs no descriptions.
void BM_GetAdaptersInfoSizeQuery(benchmark::State& state) {
  int links = static_cast<int>(state.range(0));
  GetAdaptersInfoFn get = Provider();
  if (get == nullptr || !EnterNamespace(links)) return state.SkipWithError("no provider/netns");
  for (auto _ : state) {
    uint32_t size = 0;
    benchmark::DoNotOptimize(get(nullptr, &size));
  }
  state.counters["links"] = links;
  state.SetComplexityN(links);
}

void BM_getifaddrs(benchmark::State& state) {
  int links = static_cast<int>(state.range(0));
  if (!EnterNamespace(links)) return state.SkipWithError("no netns");
  for (auto _ : state) {
    ifaddrs* list = nullptr;
    benchmark::DoNotOptimize(getifaddrs(&list));
    freeifaddrs(list);
  }
  state.counters["links"] = links;
  state.SetComplexityN(links);
}

// Sends one dump request and reads the answer to its end, parsing nothing.
bool ReadDump(vornix::rtnl::NetlinkSocket& socket, const nlmsghdr* request) {
  return vornix::rtnl::Exchange(socket, request,
                                [](const nlmsghdr*) { return vornix::rtnl::kReadMore; }) == 0;
}

// What one GetAdaptersInfo call cannot do without: a socket, the link dump
// (statistics skipped) and the IPv4 address dump.
void BM_KernelDumps(benchmark::State& state) {
  int links = static_cast<int>(state.range(0));
  if (!EnterNamespace(links)) return state.SkipWithError("no netns");
  for (auto _ : state) {
    vornix::rtnl::NetlinkSocket socket;
    vornix::rtnl::Request link_dump, address_dump;
    bool ok = socket.Open(0) == 0 &&
              ReadDump(socket, vornix::rtnl::PutLinkDump(&link_dump, socket.NextSequence())) &&
              ReadDump(socket, vornix::rtnl::PutAddressDump(&address_dump, socket.NextSequence()));
    if (!ok) return state.SkipWithError("dump failed");
  }
  state.counters["links"] = links;
  state.SetComplexityN(links);
}

void LinkCounts(benchmark::internal::Benchmark* bench) {
  for (int count : vornix::bench::kLinkCounts) bench->Arg(count);
  bench->Complexity(benchmark::oN);
}

BENCHMARK(BM_GetAdaptersInfo)->Apply(LinkCounts);
BENCHMARK(BM_getifaddrs)->Apply(LinkCounts);
BENCHMARK(BM_GetAdaptersInfoSizeQuery)->Apply(LinkCounts);
BENCHMARK(BM_KernelDumps)->Apply(LinkCounts);

}  // namespace

int main(int argc, char** argv) {
  return vornix::bench::RunWithVethNamespaces(argc, argv, "adapters_info_bench", &the_namespaces);
}
