// The adapter list at scale under change: 10,000 up links (bridges without ports, each
// Ethernet-framed) while another process adds and removes 5,000 /32
// addresses on them in a loop. Each iteration is one host round through the
// real module, GetNameAndMAC count + fill and GetIPMAC(0), timed beside
// the bare kernel dumps of the same links and addresses under the same
// storm (the anchor: a socket, the link dump without statistics, the IPv4
// address dump, every message walked; getifaddrs would be no anchor here,
// as glibc's is quadratic in the links). Counters:
// "worst_round_ms" and "anchor_worst_ms", "short_counts" (rounds whose
// count or fill missed a link), "no_mac" (GetIPMAC(0) answered 0),
// "table_mib" (what the process's resident memory grew by once the table
// was built, the storm stopped and the host's buffers freed), "answer_mib"
// (the size GetAdaptersInfo gives for the list) and their ratio
// "table_ratio", "changes_per_s". Needs root.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <malloc.h>
#include <net/if.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "VornixDllFun.h"
#include "address_editor.h"
#include "address_messages.h"
#include "link_messages.h"
#include "netlink_socket.h"
#include "netns.h"
#include "vornix/iphlpapi.h"

namespace {

constexpr int kLinks = 10000;
constexpr int kStormAddresses = 5000;

const vornix::test::Netns* the_namespace = nullptr;

struct Exports {
  decltype(&GetNameAndMAC) name_and_mac = nullptr;
  decltype(&GetIPMAC) ip_mac = nullptr;
  GetAdaptersInfoFn adapters_info = nullptr;
};

const Exports& TheExports() {
  static Exports exports = [] {
    Exports e;
    void* module = dlopen("libVornixDllFun.so", RTLD_NOW | RTLD_LOCAL);
    void* provider = dlopen("libiphlpapi.so", RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr || provider == nullptr) return e;
    e.name_and_mac = reinterpret_cast<decltype(&GetNameAndMAC)>(dlsym(module, "GetNameAndMAC"));
    e.ip_mac = reinterpret_cast<decltype(&GetIPMAC)>(dlsym(module, "GetIPMAC"));
    e.adapters_info = reinterpret_cast<GetAdaptersInfoFn>(dlsym(provider, "GetAdaptersInfo"));
    return e;
  }();
  return exports;
}

double Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double ResidentMiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

// One host round; false when it missed a link. *mac_found: GetIPMAC(0).
bool HostRound(bool* mac_found) {
  const Exports& e = TheExports();
  int count = 0;
  e.name_and_mac(nullptr, &count);
  std::vector<NameAndMACRecord> records(static_cast<size_t>(std::max(count, 0)));
  int filled = 0;
  if (count > 0) e.name_and_mac(records.data(), &filled);
  unsigned char mac[8] = {};
  *mac_found = e.ip_mac(0, mac) == 1;
  return count >= kLinks && filled >= kLinks;
}

void Anchor() {
  vornix::rtnl::NetlinkSocket socket;
  vornix::rtnl::Request links, addresses;
  long messages = 0;
  auto count = [&messages](const nlmsghdr*) {
    ++messages;
    return vornix::rtnl::kReadMore;
  };
  if (socket.Open(0) == 0) {
    vornix::rtnl::Exchange(socket, vornix::rtnl::PutLinkDump(&links, socket.NextSequence()), count);
    vornix::rtnl::Exchange(socket, vornix::rtnl::PutAddressDump(&addresses, socket.NextSequence()),
                           count);
  }
  benchmark::DoNotOptimize(messages);
}

// The storm, in a child process: 5,000 /32 addresses spread over the
// links, added and removed in a loop; counts its changes in *changes.
pid_t StartStorm(std::atomic<long>* changes) {
  pid_t child = fork();
  if (child != 0) return child;
  vornix::test::AddressEditor editor;
  for (;;) {
    for (int remove = 0; remove < 2; ++remove) {
      for (int i = 0; i < kStormAddresses; ++i) {
        uint32_t ifindex = if_nametoindex(("d" + std::to_string(i * 2 % kLinks)).c_str());
        std::string address = "10." + std::to_string(100 + i / 62500) + "." +
                              std::to_string(i / 250 % 250) + "." + std::to_string(1 + i % 250);
        bool ok = remove ? editor.Remove(ifindex, address, 32) : editor.Add(ifindex, address, 32);
        if (ok) changes->fetch_add(1, std::memory_order_relaxed);
      }
    }
  }
}

void BM_RoundsUnderAddressStorm(benchmark::State& state) {
  const Exports& e = TheExports();
  if (e.name_and_mac == nullptr || e.adapters_info == nullptr) {
    return state.SkipWithError("module not loaded");
  }
  if (!the_namespace->EnterHere()) return state.SkipWithError("no namespace");
  malloc_trim(0);
  double resident_before = ResidentMiB();
  bool mac_found = false;
  if (!HostRound(&mac_found) || !mac_found) return state.SkipWithError("wrong answer");
  uint32_t answer_bytes = 0;
  e.adapters_info(nullptr, &answer_bytes);
  auto* changes = static_cast<std::atomic<long>*>(mmap(nullptr, sizeof(std::atomic<long>),
                                                       PROT_READ | PROT_WRITE,
                                                       MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  new (changes) std::atomic<long>(0);
  pid_t storm = StartStorm(changes);
  double began = Now();
  double worst = 0, anchor_worst = 0;
  long short_counts = 0, no_mac = 0;
  for (auto _ : state) {
    double start = Now();
    Anchor();
    double anchor = Now() - start;
    start = Now();
    short_counts += !HostRound(&mac_found);
    double mine = Now() - start;
    no_mac += !mac_found;
    worst = std::max(worst, mine);
    anchor_worst = std::max(anchor_worst, anchor);
    state.SetIterationTime(mine);
  }
  double elapsed = Now() - began;
  kill(storm, SIGKILL);
  waitpid(storm, nullptr, 0);
  long made = changes->load();
  munmap(changes, sizeof(std::atomic<long>));
  HostRound(&mac_found);  // the table as the storm left it
  malloc_trim(0);
  double table = ResidentMiB() - resident_before;
  double answer = static_cast<double>(answer_bytes) / 1048576.0;
  state.counters["worst_round_ms"] = worst * 1e3;
  state.counters["anchor_worst_ms"] = anchor_worst * 1e3;
  state.counters["short_counts"] = static_cast<double>(short_counts);
  state.counters["no_mac"] = static_cast<double>(no_mac);
  state.counters["table_mib"] = table;
  state.counters["answer_mib"] = answer;
  state.counters["table_ratio"] = table / answer;
  state.counters["changes_per_s"] = static_cast<double>(made) / elapsed;
}

BENCHMARK(BM_RoundsUnderAddressStorm)
    ->UseManualTime()
    ->Iterations(100)
    ->Unit(benchmark::kMillisecond);

// kLinks links d0 ... d<kLinks-1>, up, in one ip -batch run: bridges, which
// every kernel has (dummy links need a module that containers may lack).
bool AddDummyLinks(const vornix::test::Netns& netns) {
  std::string file = "/tmp/vornix-storm-" + netns.name() + ".batch";
  {
    std::ofstream batch(file);
    for (int i = 0; i < kLinks; ++i) batch << "link add d" << i << " type bridge\n";
    for (int i = 0; i < kLinks; ++i) batch << "link set d" << i << " up\n";
    if (!batch) return false;
  }
  bool ok = std::system(("ip -n " + netns.name() + " -batch " + file).c_str()) == 0;
  std::remove(file.c_str());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!vornix::test::CanCreateNamespaces()) {
    std::fprintf(stderr, "link_storm_bench: needs root and iproute2\n");
    return 0;
  }
  auto netns = std::make_unique<vornix::test::Netns>("bsto");
  bool ok = netns->ok() && AddDummyLinks(*netns);
  the_namespace = netns.get();
  if (ok) benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return ok ? 0 : 1;
}
