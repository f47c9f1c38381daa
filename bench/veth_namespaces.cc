/*
 * Builds pairs of namespaces joined by veth links and runs the registered benchmarks while they
 * exist. For each link count, ip batch commands create the links from one side and then bring up
 * their peers on the other. The finished pairs stay in two maps under that count, from which a
 * benchmark thread picks the one to enter.
 */
#include "veth_namespaces.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace vornix::bench {
namespace {

using test::Netns;

// Runs ip's batch commands inside netns.
bool RunBatch(const Netns& netns, const std::string& commands) {
  std::string file = "/tmp/" + netns.name() + ".batch";
  FILE* out = std::fopen(file.c_str(), "w");
  if (out == nullptr) return false;
  std::fputs(commands.c_str(), out);
  std::fclose(out);
  bool ok = test::Sh("ip -n " + netns.name() + " -batch " + file) == 0;
  std::remove(file.c_str());
  return ok;
}

bool AddLinks(const Netns& netns, const Netns& peers, int count) {
  std::string links, peer_links;
  for (int i = 0; i < count; ++i) {
    char lines[256];
    std::snprintf(lines, sizeof lines,
                  "link add v%d address 02:00:00:01:00:%02x type veth peer name p%d netns %s\n"
                  "link set v%d up\n"
                  "address add 10.100.%d.1/24 dev v%d\n"
                  "address add 10.101.%d.1/16 dev v%d\n",
                  i, i, i, peers.name().c_str(), i, i, i, i, i);
    links += lines;
    peer_links += "link set p" + std::to_string(i) + " up\n";
  }
  // The first batch creates the p links inside peers, so the second can only follow it, and is
  // skipped when the first fails.
  return RunBatch(netns, links) && RunBatch(peers, peer_links);
}

}  // namespace

bool VethNamespaces::Make() {
  for (int count : kLinkCounts) {
    auto netns = std::make_unique<Netns>("bench");
    auto peers = std::make_unique<Netns>("bpeer");
    if (!netns->ok() || !peers->ok() || !AddLinks(*netns, *peers, count)) return false;
    by_count_[count] = std::move(netns);
    peers_[count] = std::move(peers);
  }
  return true;
}

bool VethNamespaces::Enter(int count) const {
  // at() throws std::out_of_range for a count Make() did not store, such as 2.
  return by_count_.at(count)->EnterHere();
}

int RunWithVethNamespaces(int argc, char** argv, const char* program,
                          const VethNamespaces** in_use) {
  benchmark::Initialize(&argc, argv);
  if (!test::CanCreateNamespaces()) {
    std::fprintf(stderr, "%s: needs root and iproute2\n", program);
    // Skipping counts as success, and *in_use is left unwritten.
    return 0;
  }
  VethNamespaces namespaces;
  bool ok = namespaces.Make();
  *in_use = &namespaces;
  // After a failed Make() no benchmark runs, and the exit status is 1.
  if (ok) benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  *in_use = nullptr;
  return ok ? 0 : 1;
}

}  // namespace vornix::bench
