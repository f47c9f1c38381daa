// One fresh SendARP resolution of a peer across a veth pair (the entry is
// deleted before each call, outside the timing), triggered by an ICMP echo
// request (the caller may open ping sockets) beside the empty UDP datagram
// (it may not), with the answer from a known entry as the floor.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <libmnl/libmnl.h>
#include <linux/neighbour.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>

#include "netns.h"
#include "vornix/iphlpapi.h"

namespace {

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

bool EnterNear(Setting setting) {
  std::string path = "/run/netns/" + ThePairs()[setting].near->name();
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  bool ok = fd >= 0 && setns(fd, CLONE_NEWNET) == 0;
  if (fd >= 0) close(fd);
  return ok;
}

SendARPFn Provider() {
  static SendARPFn send_arp = [] {
    void* library = dlopen("libiphlpapi.so", RTLD_NOW | RTLD_LOCAL);
    return library ? reinterpret_cast<SendARPFn>(dlsym(library, "SendARP")) : nullptr;
  }();
  return send_arp;
}

// Deletes the calling thread's neighbour entry of address on ifindex.
bool ForgetNeighbour(mnl_socket* socket, uint32_t ifindex, uint32_t address) {
  alignas(nlmsghdr) char buffer[8192];
  nlmsghdr* request = mnl_nlmsg_put_header(buffer);
  request->nlmsg_type = RTM_DELNEIGH;
  request->nlmsg_flags = NLM_F_REQUEST | NLM_F_ACK;
  auto* entry = static_cast<ndmsg*>(mnl_nlmsg_put_extra_header(request, sizeof(ndmsg)));
  entry->ndm_family = AF_INET;
  entry->ndm_ifindex = static_cast<int>(ifindex);
  mnl_attr_put_u32(request, NDA_DST, address);
  if (mnl_socket_sendto(socket, request, request->nlmsg_len) < 0) return false;
  ssize_t got = mnl_socket_recvfrom(socket, buffer, sizeof buffer);
  if (got <= 0) return false;
  errno = 0;
  int status = mnl_cb_run(buffer, static_cast<size_t>(got), 0, 0, nullptr, nullptr);
  return status != MNL_CB_ERROR || errno == ENOENT;  // no entry to forget: as good
}

void Resolve(benchmark::State& state, Setting setting, bool fresh) {
  SendARPFn send_arp = Provider();
  if (send_arp == nullptr || !EnterNear(setting)) return state.SkipWithError("no provider/netns");
  mnl_socket* socket = mnl_socket_open(NETLINK_ROUTE);
  if (socket == nullptr || mnl_socket_bind(socket, 0, MNL_SOCKET_AUTOPID) != 0) {
    return state.SkipWithError("no netlink");
  }
  uint32_t ifindex = if_nametoindex("barp0");
  uint32_t peer = inet_addr("10.63.0.2");
  for (auto _ : state) {
    if (fresh) {
      state.PauseTiming();
      bool forgot = ForgetNeighbour(socket, ifindex, peer);
      state.ResumeTiming();
      if (!forgot) {
        state.SkipWithError("could not delete the entry");
        break;
      }
    }
    uint8_t mac[8];
    uint32_t length = sizeof mac;
    if (send_arp(peer, 0, mac, &length) != 0) {
      state.SkipWithError("not resolved");
      break;
    }
  }
  mnl_socket_close(socket);
}

void BM_FreshByEchoRequest(benchmark::State& state) {
  Resolve(state, kEcho, true);
}
void BM_FreshByUdpDatagram(benchmark::State& state) {
  Resolve(state, kDatagram, true);
}
void BM_KnownEntry(benchmark::State& state) {
  Resolve(state, kEcho, false);
}

BENCHMARK(BM_FreshByEchoRequest)->UseRealTime();
BENCHMARK(BM_FreshByUdpDatagram)->UseRealTime();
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
