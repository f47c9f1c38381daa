// One fresh SendARP resolution of a peer across a veth pair (the entry is
// deleted before each call, outside the timing), triggered by an ICMP echo
// request (the caller may open ping sockets) beside the empty UDP datagram
// (it may not), interleaved in one benchmark and reported as the median
// ratio; the answer from a known entry is the floor.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/neighbour.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "address_messages.h"
#include "link_messages.h"
#include "netlink_socket.h"
#include "netns.h"
#include "vornix/iphlpapi.h"

namespace {

using Clock = std::chrono::steady_clock;
using vornix::test::Netns;

enum Setting { kEcho, kDatagram };

// One near namespace per setting, each joined to a far one.
struct Pair {
  std::unique_ptr<Netns> near, far;
};

Pair* ThePairs() {
  static Pair pairs[2];
  return pairs;
}

bool MakePair(Setting setting) {
  Pair& pair = ThePairs()[setting];
  pair.near = std::make_unique<Netns>("barpn");
  pair.far = std::make_unique<Netns>("barpf");
  const char* range = setting == kEcho ? "0 2147483647" : "1 0";
  return pair.near->ok() && pair.far->ok() &&
         vornix::test::ConnectVeth(*pair.near, "barp0", "02:63:00:00:00:01", "10.63.0.1/24",
                                   *pair.far, "barp1", "02:63:00:00:00:02", "10.63.0.2/24") &&
         pair.near->Exec(std::string("sysctl -qw \"net.ipv4.ping_group_range=") + range + "\"") ==
             0;
}

SendARPFn Provider() {
  static SendARPFn send_arp = [] {
    void* library = dlopen("libiphlpapi.so", RTLD_NOW | RTLD_LOCAL);
    return library ? reinterpret_cast<SendARPFn>(dlsym(library, "SendARP")) : nullptr;
  }();
  return send_arp;
}

// Deletes the calling thread's neighbour entry of address on ifindex.
bool ForgetNeighbour(vornix::rtnl::NetlinkSocket* socket, uint32_t ifindex, uint32_t address) {
  vornix::rtnl::Request buffer;
  nlmsghdr* request =
      vornix::rtnl::PutRequestHeader(&buffer, RTM_DELNEIGH, NLM_F_ACK, socket->NextSequence());
  auto* entry = static_cast<ndmsg*>(vornix::rtnl::PutFixedHeader(request, sizeof(ndmsg)));
  entry->ndm_family = AF_INET;
  entry->ndm_ifindex = static_cast<int>(ifindex);
  vornix::rtnl::PutU32Attribute(request, NDA_DST, address);
  int error = vornix::rtnl::Exchange(*socket, request,
                                     [](const nlmsghdr*) { return vornix::rtnl::kReadMore; });
  return error == 0 || error == ENOENT;  // no entry to forget: as good
}

// What a fresh resolution needs of one near namespace, opened inside it.
struct Near {
  int netns = -1;
  std::unique_ptr<vornix::rtnl::NetlinkSocket> netlink;
  uint32_t ifindex = 0;
};

bool OpenNear(Setting setting, Near* near) {
  std::string path = "/run/netns/" + ThePairs()[setting].near->name();
  near->netns = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (near->netns < 0 || setns(near->netns, CLONE_NEWNET) != 0) return false;
  near->netlink = std::make_unique<vornix::rtnl::NetlinkSocket>();
  near->ifindex = if_nametoindex("barp0");
  return near->netlink->Open(0) == 0 && near->ifindex != 0;
}

void CloseNear(Near* near) {
  near->netlink.reset();
  if (near->netns >= 0) close(near->netns);
}

const uint32_t kPeer = inet_addr("10.63.0.2");

// One SendARP of the peer from near with its entry deleted first (not
// timed): its time in seconds, or a negative value when it failed.
double TimeFreshResolution(SendARPFn send_arp, const Near& near) {
  if (setns(near.netns, CLONE_NEWNET) != 0) return -1;
  if (!ForgetNeighbour(near.netlink.get(), near.ifindex, kPeer)) return -1;
  uint8_t mac[8];
  uint32_t length = sizeof mac;
  auto start = Clock::now();
  uint32_t result = send_arp(kPeer, 0, mac, &length);
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return result == 0 ? seconds : -1;
}

// Each iteration resolves the peer afresh once by each trigger, in turns,
// so that both see the same machine; the echo's time is the iteration's,
// and the counters give both per call and the median ratio echo / datagram.
void BM_FreshEchoBesideDatagram(benchmark::State& state) {
  SendARPFn send_arp = Provider();
  Near echo, datagram;
  if (send_arp == nullptr || !OpenNear(kEcho, &echo) || !OpenNear(kDatagram, &datagram)) {
    CloseNear(&echo);
    CloseNear(&datagram);
    return state.SkipWithError("no provider/netns");
  }
  std::vector<double> ratios;
  double echo_total = 0, datagram_total = 0;
  for (auto _ : state) {
    bool echo_first = ratios.size() % 2 == 0;
    double first = TimeFreshResolution(send_arp, echo_first ? echo : datagram);
    double second = TimeFreshResolution(send_arp, echo_first ? datagram : echo);
    double by_echo = echo_first ? first : second, by_datagram = echo_first ? second : first;
    if (by_echo < 0 || by_datagram < 0) {
      state.SkipWithError("not resolved");
      break;
    }
    state.SetIterationTime(by_echo);
    ratios.push_back(by_echo / by_datagram);
    echo_total += by_echo;
    datagram_total += by_datagram;
  }
  CloseNear(&echo);
  CloseNear(&datagram);
  if (ratios.empty()) return;
  std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
  double calls = static_cast<double>(ratios.size());
  state.counters["echo_us"] = echo_total / calls * 1e6;
  state.counters["datagram_us"] = datagram_total / calls * 1e6;
  state.counters["ratio"] = ratios[ratios.size() / 2];
}

// The floor: the answer from the entry the kernel already has.
void BM_KnownEntry(benchmark::State& state) {
  SendARPFn send_arp = Provider();
  Near near;
  if (send_arp == nullptr || !OpenNear(kEcho, &near)) {
    CloseNear(&near);
    return state.SkipWithError("no provider/netns");
  }
  for (auto _ : state) {
    uint8_t mac[8];
    uint32_t length = sizeof mac;
    if (send_arp(kPeer, 0, mac, &length) != 0) {
      state.SkipWithError("not resolved");
      break;
    }
  }
  CloseNear(&near);
}

BENCHMARK(BM_FreshEchoBesideDatagram)->UseManualTime();
BENCHMARK(BM_KnownEntry)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!vornix::test::CanCreateNamespaces()) {
    std::fprintf(stderr, "send_arp_bench: needs root and iproute2\n");
    return 0;
  }
  bool ok = MakePair(kEcho) && MakePair(kDatagram);
  if (ok) benchmark::RunSpecifiedBenchmarks();
  for (Setting setting : {kEcho, kDatagram}) ThePairs()[setting] = Pair{};  // removes them
  benchmark::Shutdown();
  return ok ? 0 : 1;
}
