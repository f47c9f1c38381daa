// libiphlpapi.so's live table, loaded once for the whole program as a host
// loads it: every change made before a call shows in that call's answer,
// across overflow, namespace moves, fork and threads; and it holds nothing
// more the longer it runs.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/netlink.h>
#include <malloc.h>
#include <net/if.h>
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "VornixDllFun.h"
#include "adapter_chain.h"
#include "address_editor.h"
#include "ip_json.h"
#include "listed_and_shown.h"
#include "netns.h"
#include "socket_calls.h"
#include "vornix/iphlpapi.h"

namespace vornix::test {
namespace {

// Adds a veth pair inside netns, both ends up (so the first has carrier).
bool AddVethPairUp(const Netns& netns, const std::string& first, const std::string& second) {
  return netns.Exec("ip link add " + first + " type veth peer name " + second + " && ip link set " +
                    first + " up && ip link set " + second + " up") == 0;
}

class LiveTable : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!CanCreateNamespaces()) GTEST_SKIP() << "needs root and iproute2";
    ASSERT_NE(LoadedProvider(), nullptr) << dlerror();
  }
};

// Each change, made by another process, then one call at once: the calling
// thread stays in the namespace, so the table is the same throughout.
TEST_F(LiveTable, EveryKindOfChangeShowsInTheNextCall) {
  Netns netns("lvc"), other("lvo");
  ASSERT_TRUE(netns.ok() && other.ok());
  ASSERT_EQ(netns.Exec("ip link add lv0 type veth peer name lv1"), 0);
  ASSERT_EQ(other.Exec("ip link add lvx type veth peer name lvy"), 0);
  const std::string here = netns.name(), there = other.name();
  struct Change {
    const Netns& where;
    std::string command;
  };
  const Change changes[] = {
      {netns, "ip link set lv0 up"},
      {netns, "ip link set lv1 up"},
      {netns, "ip address add 10.61.0.1/24 dev lv0"},
      {netns, "ip address add 10.61.0.2/24 dev lv0"},  // a secondary, after the primary
      {netns, "ip address add 10.62.0.1/16 dev lv0"},
      {netns, "ip address del 10.61.0.1/24 dev lv0"},  // promotes 10.61.0.2
      {netns, "ip link set lv0 address 02:00:00:00:61:09"},
      {netns, "ip link set lv0 down"},
      {netns, "ip link set lv0 name lvr"},
      {netns, "ip link set lvr up"},
      {netns, "ip link add lv2 type veth peer name lv3"},
      {netns, "ip link set lv2 up"},
      {netns, "ip address add 10.63.0.1/24 dev lv2"},
      {netns, "ip link del lv2"},
      {netns, "ip link set lv1 netns " + there},  // moved out
      {other, "ip link set lvx netns " + here},   // moved in, down
      {netns, "ip link set lvx up"},
      // A bridge's ports keep their links and addresses: a port added,
      // removed, added again, then the bridge deleted with its ports.
      {netns, "ip link add lvb type bridge"},
      {netns, "ip link set lvb up"},
      {netns, "ip link set lvr master lvb"},
      {netns, "ip link set lvr nomaster"},
      {netns, "ip link set lvr master lvb"},
      {netns, "ip link set lvx master lvb"},
      {netns, "ip link del lvb"},
      {netns, "ip address flush dev lvr"},
  };
  std::thread caller([&] {
    ASSERT_TRUE(netns.EnterHere());
    Listed();  // fills the table
    for (const Change& change : changes) {
      ASSERT_EQ(change.where.Exec(change.command), 0) << change.command;
      EXPECT_EQ(Listed(), Shown(netns)) << "after " << change.command;
    }
  });
  caller.join();
}

// More notifications than the socket holds: the table is dumped again.
TEST_F(LiveTable, AnOverflowOfNotificationsStillGivesTheRightList) {
  Netns netns("lvf");
  ASSERT_TRUE(netns.ok());
  ASSERT_TRUE(AddVethPairUp(netns, "lf0", "lf1"));
  netns.Run([&] {
    uint32_t lf0 = if_nametoindex("lf0"), lf1 = if_nametoindex("lf1");
    Listed();
    AddressEditor editor;
    for (int i = 0; i < 3000; ++i) {
      std::string address = "10.64." + std::to_string(i / 250) + "." + std::to_string(1 + i % 250);
      ASSERT_TRUE(editor.Add(i % 2 ? lf1 : lf0, address, 32)) << address;
    }
    EXPECT_EQ(Listed(), Shown(netns));
    for (int i = 0; i < 3000; i += 3) {
      std::string address = "10.64." + std::to_string(i / 250) + "." + std::to_string(1 + i % 250);
      ASSERT_TRUE(editor.Remove(i % 2 ? lf1 : lf0, address, 32)) << address;
    }
    EXPECT_EQ(Listed(), Shown(netns));
  });
}

// One thread, four calls: in a, moved into b, moved back into a, then in
// a namespace of its own. Each namespace changes while the thread is away.
TEST_F(LiveTable, AThreadThatChangesNamespaceGetsItsNewNamespacesList) {
  Netns a("lva"), b("lvb");
  ASSERT_TRUE(a.ok() && b.ok());
  ASSERT_TRUE(ConnectVeth(a, "la0", "02:00:00:00:6a:01", "10.65.0.1/24", b, "lb0",
                          "02:00:00:00:6b:01", "10.65.0.2/24"));
  std::thread traveller([&] {
    ASSERT_TRUE(a.EnterHere());
    EXPECT_EQ(Listed(), Shown(a));
    ASSERT_EQ(b.Exec("ip address add 10.66.0.2/24 dev lb0"), 0);
    ASSERT_TRUE(b.EnterHere());
    EXPECT_EQ(Listed(), Shown(b));
    ASSERT_EQ(a.Exec("ip address add 10.66.0.1/24 dev la0"), 0);
    ASSERT_TRUE(a.EnterHere());
    EXPECT_EQ(Listed(), Shown(a));
    // A namespace of its own, with only its loopback (down): no adapters.
    ASSERT_EQ(unshare(CLONE_NEWNET), 0);
    EXPECT_EQ(FetchAdapters(LoadedProvider()).query, uint32_t{VORNIX_ERROR_NO_DATA});
  });
  traveller.join();
}

// Parent and child both call after each change; had they shared one
// socket, each would miss the notifications the other read.
TEST_F(LiveTable, AForkedChildAndItsParentBothSeeEveryChange) {
  Netns netns("lvk");
  ASSERT_TRUE(netns.ok());
  ASSERT_TRUE(AddVethPairUp(netns, "lk0", "lk1"));
  netns.Run([&] {
    Listed();  // the parent's table, and its socket, exist before the fork
    int to_child[2], to_parent[2];
    ASSERT_EQ(pipe(to_child), 0);
    ASSERT_EQ(pipe(to_parent), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Told after each change whether 10.67.0.1 is there; answers 1 when
      // its own list agrees.
      close(to_child[1]);
      close(to_parent[0]);
      char expected = 0;
      while (read(to_child[0], &expected, 1) == 1) {
        std::string listed;
        for (const std::string& line : Listed()) listed += line + "\n";
        char matched = (listed.find(" 10.67.0.1/") != std::string::npos) == (expected == 1);
        if (write(to_parent[1], &matched, 1) != 1) _exit(2);
      }
      _exit(0);
    }
    close(to_child[0]);
    close(to_parent[1]);
    for (int round = 0; round < 6; ++round) {
      bool add = round % 2 == 0;
      ASSERT_EQ(
          netns.Exec(std::string("ip address ") + (add ? "add" : "del") + " 10.67.0.1/24 dev lk0"),
          0);
      char expected = add ? 1 : 0, matched = 0;
      ASSERT_EQ(write(to_child[1], &expected, 1), 1);
      EXPECT_EQ(Listed(), Shown(netns)) << "parent, round " << round;
      ASSERT_EQ(read(to_parent[0], &matched, 1), 1);
      EXPECT_EQ(matched, 1) << "child, round " << round;
    }
    close(to_child[1]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    close(to_parent[0]);
  });
}

// AddressSanitizer's allocator (GCC 12's runtime) is not safe across a fork
// from a process with threads: a child can wait for ever on the allocator
// lock another thread held. The test is built only without it.
#if !defined(__SANITIZE_ADDRESS__)
// Sixteen callers in a loop while an address flips, and children forked
// meanwhile that call once each: no child waits for ever on a lock that a
// thread of its parent held at the fork. A child that hangs is ended by
// its alarm, which is generous so that a loaded machine is not taken for a
// hang: a healthy child answers in milliseconds.
TEST_F(LiveTable, ChildrenForkedUnderLoadAllAnswer) {
  Netns netns("lvh");
  ASSERT_TRUE(netns.ok());
  ASSERT_TRUE(AddVethPairUp(netns, "lh0", "lh1"));
  int answered = 0, hung = 0;
  constexpr int kChildren = 600;
  netns.Run([&] {
    std::atomic<bool> done{false};
    std::thread changer([&] {
      AddressEditor editor;
      uint32_t lh0 = if_nametoindex("lh0");
      while (!done.load()) {
        editor.Add(lh0, "10.70.0.2", 24);
        editor.Remove(lh0, "10.70.0.2", 24);
      }
    });
    std::vector<std::thread> callers;
    for (int i = 0; i < 16; ++i) {
      callers.emplace_back([&done] {
        while (!done.load()) FetchAdapters(LoadedProvider());
      });
    }
    for (int i = 0; i < kChildren; ++i) {
      pid_t child = fork();
      if (child == 0) {
        alarm(30);
        _exit(FetchAdapters(LoadedProvider()).fetch == VORNIX_NO_ERROR ? 0 : 1);
      }
      int status = 0;
      if (child > 0 && waitpid(child, &status, 0) == child) {
        answered += WIFEXITED(status) && WEXITSTATUS(status) == 0;
        hung += WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM;
      }
    }
    done = true;
    for (std::thread& caller : callers) caller.join();
    changer.join();
  });
  EXPECT_EQ(hung, 0);
  EXPECT_EQ(answered, kChildren);
}
#endif  // !defined(__SANITIZE_ADDRESS__)

// Sixteen callers while a seventeenth thread adds and removes a secondary
// address: every answer is one of the two lists that exist in turn.
TEST_F(LiveTable, ConcurrentCallersSeeOnlyWholeLists) {
  Netns netns("lvt");
  ASSERT_TRUE(netns.ok());
  ASSERT_TRUE(AddVethPairUp(netns, "lt0", "lt1"));
  ASSERT_EQ(netns.Exec("ip address add 10.68.0.1/24 dev lt0"), 0);
  std::vector<std::string> without = Shown(netns);
  ASSERT_EQ(netns.Exec("ip address add 10.68.0.2/24 dev lt0"), 0);
  std::vector<std::string> with = Shown(netns);
  ASSERT_EQ(netns.Exec("ip address del 10.68.0.2/24 dev lt0"), 0);
  std::vector<std::vector<std::string>> seen(16);
  netns.Run([&] {
    std::atomic<bool> done{false};
    std::thread changer([&] {
      AddressEditor editor;
      uint32_t lt0 = if_nametoindex("lt0");
      while (!done.load()) {
        editor.Add(lt0, "10.68.0.2", 24);
        editor.Remove(lt0, "10.68.0.2", 24);
      }
    });
    std::vector<std::thread> callers;  // new threads start in this thread's namespace
    for (std::vector<std::string>& answers : seen) {
      callers.emplace_back([&answers, &with, &without] {
        for (int i = 0; i < 200; ++i) {
          std::vector<std::string> now = Listed();
          if (now != with && now != without) {
            answers = now;
            return;
          }
        }
      });
    }
    for (std::thread& caller : callers) caller.join();
    done = true;
    changer.join();
  });
  for (const std::vector<std::string>& answers : seen) EXPECT_TRUE(answers.empty()) << answers[0];
}

// Sockets held, and how many of them would survive exec.
struct Sockets {
  size_t held = 0;
  size_t inherited_by_exec = 0;
};

// Namespaces with one veth link up each.
std::vector<std::unique_ptr<Netns>> NamespacesWithALink(int count) {
  std::vector<std::unique_ptr<Netns>> namespaces;
  for (int i = 0; i < count; ++i) {
    namespaces.push_back(std::make_unique<Netns>("lvm"));
    const Netns& netns = *namespaces.back();
    if (!netns.ok() ||
        netns.Exec("ip link add lm" + std::to_string(i) + " type veth peer name ln0") != 0 ||
        netns.Exec("ip link set lm" + std::to_string(i) + " up") != 0) {
      return {};
    }
  }
  return namespaces;
}

// The route netlink sockets this process holds (SO_DOMAIN, SO_PROTOCOL),
// and how many of them would survive exec.
Sockets RouteSockets() {
  Sockets sockets;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    int fd = std::atoi(entry.path().filename().c_str());
    int domain = 0, protocol = -1;
    socklen_t length = sizeof domain;
    if (getsockopt(fd, SOL_SOCKET, SO_DOMAIN, &domain, &length) != 0 || domain != AF_NETLINK) {
      continue;
    }
    length = sizeof protocol;
    if (getsockopt(fd, SOL_SOCKET, SO_PROTOCOL, &protocol, &length) != 0 ||
        protocol != NETLINK_ROUTE) {
      continue;
    }
    ++sockets.held;
    if ((fcntl(fd, F_GETFD) & FD_CLOEXEC) == 0) ++sockets.inherited_by_exec;
  }
  return sockets;
}

// Calls from six namespaces in turn, twice, each answered rightly: after
// calls from n namespaces exactly min(n, 4) sockets are held (one table
// each, four at most), none of them inherited by a program the host runs.
// In a child, whose first call starts the provider afresh, so that no
// table of an earlier test is held.
TEST_F(LiveTable, ManyNamespacesShareAFewCloseOnExecSockets) {
  std::vector<std::unique_ptr<Netns>> namespaces = NamespacesWithALink(6);
  ASSERT_EQ(namespaces.size(), 6u);
  struct Seen {
    bool listed_rightly = false;
    Sockets sockets;
  };
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipe_ends[0]);
    for (int round = 0; round < 2; ++round) {
      for (const auto& netns : namespaces) {
        Seen seen{netns->Run([] { return Listed(); }) == Shown(*netns), RouteSockets()};
        if (write(pipe_ends[1], &seen, sizeof seen) != sizeof seen) _exit(1);
      }
    }
    _exit(0);
  }
  close(pipe_ends[1]);
  Seen seen;
  size_t call = 0;
  for (; read(pipe_ends[0], &seen, sizeof seen) == sizeof seen; ++call) {
    size_t namespaces_called = call < 6 ? call + 1 : 6;
    EXPECT_TRUE(seen.listed_rightly) << "call " << call;
    EXPECT_EQ(seen.sockets.held, std::min<size_t>(namespaces_called, 4)) << "call " << call;
    EXPECT_EQ(seen.sockets.inherited_by_exec, 0u) << "call " << call;
  }
  EXPECT_EQ(call, 12u);
  close(pipe_ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// The socket calls that one size query and fetch from netns make.
SocketCalls CallsOfOneFetch(const Netns& netns) {
  return netns.Run([] {
    SocketCalls before = CountedSocketCalls();
    Listed();
    SocketCalls after = CountedSocketCalls();
    return SocketCalls{after.opened - before.opened, after.sent - before.sent};
  });
}

// A warm call, from a namespace that has a table, opens no socket and sends
// no request; and when a fifth namespace needs a table, the one used least
// recently goes: its next call starts afresh, the others stay warm.
TEST_F(LiveTable, WarmCallsUseTheTableAndTheLeastRecentlyUsedGoes) {
  std::vector<std::unique_ptr<Netns>> namespaces = NamespacesWithALink(5);
  ASSERT_EQ(namespaces.size(), 5u);
  const Netns &a = *namespaces[0], &b = *namespaces[1], &c = *namespaces[2], &d = *namespaces[3],
              &e = *namespaces[4];
  for (const Netns* netns : {&a, &b, &c, &d}) {
    SocketCalls first = CallsOfOneFetch(*netns);
    EXPECT_EQ(first.opened, 1) << "the table's socket";
    EXPECT_GE(first.sent, 2) << "its dumps";
  }
  for (const Netns* netns : {&a, &c, &d, &b, &a}) {  // c is now the least recently used
    SocketCalls warm = CallsOfOneFetch(*netns);
    EXPECT_EQ(warm.opened, 0) << netns->name();
    EXPECT_EQ(warm.sent, 0) << netns->name();
  }
  EXPECT_EQ(CallsOfOneFetch(e).opened, 1);  // takes c's slot
  for (const Netns* netns : {&a, &d, &b, &e}) {
    EXPECT_EQ(CallsOfOneFetch(*netns).opened, 0) << netns->name();
  }
  EXPECT_EQ(CallsOfOneFetch(c).opened, 1) << "c's table went";
}

// The descriptors of this process that hold sockets, each with its socket
// ("socket:[inode]").
std::map<int, std::string> SocketDescriptors() {
  std::map<int, std::string> sockets;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    std::string target = std::filesystem::read_symlink(entry.path(), error).string();
    if (!error && target.rfind("socket:", 0) == 0) {
      sockets[std::stoi(entry.path().filename().string())] = target;
    }
  }
  return sockets;
}

// A daemon calls, closes the provider's descriptor (as it closes all above
// 2), opens its log on that same number and calls again: the answer is
// right, and the log's descriptor is still the log, with what was written.
TEST_F(LiveTable, ADescriptorTheHostReusedIsNeverClosedOrUsed) {
  Netns netns("lvd");
  ASSERT_TRUE(netns.ok());
  ASSERT_TRUE(AddVethPairUp(netns, "ld0", "ld1"));
  netns.Run([&] {
    std::map<int, std::string> before = SocketDescriptors();
    Listed();
    std::vector<int> opened;
    for (const auto& [fd, socket] : SocketDescriptors()) {
      if (!before.count(fd) || before[fd] != socket) opened.push_back(fd);
    }
    ASSERT_EQ(opened.size(), 1u) << "the table's one socket";
    int number = opened[0];
    ASSERT_EQ(close(number), 0);
    FILE* log = std::tmpfile();
    ASSERT_NE(log, nullptr);
    ASSERT_EQ(dup2(fileno(log), number), number);
    struct stat was;
    ASSERT_EQ(fstat(number, &was), 0);
    ASSERT_EQ(write(number, "one\n", 4), 4);
    EXPECT_EQ(Listed(), Shown(netns));
    struct stat now;
    ASSERT_EQ(fstat(number, &now), 0) << "closed by the provider";
    EXPECT_TRUE(now.st_dev == was.st_dev && now.st_ino == was.st_ino) << "no longer the log";
    EXPECT_EQ(write(number, "two\n", 4), 4);
    char text[16] = {};
    EXPECT_EQ(pread(number, text, sizeof text, 0), 8);
    EXPECT_STREQ(text, "one\ntwo\n");
    close(number);
    std::fclose(log);
  });
}

// A host that starts with standard error closed: the provider's socket
// does not take descriptor 2 (nor 0 or 1). In a child, which starts its
// table afresh, so that it opens its socket there.
TEST_F(LiveTable, TheSocketStaysAboveTheStandardStreams) {
  Netns netns("lve");
  ASSERT_TRUE(netns.ok());
  ASSERT_TRUE(AddVethPairUp(netns, "le0", "le1"));
  int status = netns.Run([&] {
    Listed();
    pid_t child = fork();
    if (child == 0) {
      close(STDERR_FILENO);
      bool answered = FetchAdapters(LoadedProvider()).fetch == VORNIX_NO_ERROR;
      std::map<int, std::string> sockets = SocketDescriptors();
      bool above = sockets.empty() || sockets.begin()->first > STDERR_FILENO;
      _exit(!answered ? 1 : !above ? 2 : 0);
    }
    int child_status = -1;
    waitpid(child, &child_status, 0);
    return child_status;
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: no answer, 2: a socket at 0, 1 or 2";
}

size_t Descriptors() {
  size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    (void)entry;
    ++count;
  }
  return count;
}

size_t Mappings() {
  std::ifstream maps("/proc/self/maps");
  size_t lines = 0;
  for (std::string line; std::getline(maps, line);) ++lines;
  return lines;
}

struct Footprint {
  size_t descriptors = Descriptors();
  size_t mappings = Mappings();
  size_t heap = mallinfo2().uordblks;
};

// Warm calls hold nothing more: descriptors, mappings and heap stay as
// they were; and loading, calling and unloading the module over and over
// leaves nothing behind either.
TEST_F(LiveTable, ManyCallsAndReloadsHoldNothingMore) {
  Netns netns("lvs");
  ASSERT_TRUE(netns.ok());
  ASSERT_EQ(netns.Exec("ip link add ls0 type veth peer name ls1"), 0);
  ASSERT_EQ(netns.Exec("ip link set ls0 up"), 0);
  ASSERT_EQ(netns.Exec("ip address add 10.69.0.1/24 dev ls0"), 0);
  netns.Run([&] {
    auto reload_and_call = [] {
      void* module = dlopen("libVornixDllFun.so", RTLD_NOW | RTLD_LOCAL);
      ASSERT_NE(module, nullptr) << dlerror();
      auto get = reinterpret_cast<decltype(&GetNameAndMAC)>(dlsym(module, "GetNameAndMAC"));
      int count = 0;
      get(nullptr, &count);
      std::vector<NameAndMACRecord> records(static_cast<size_t>(count));
      get(records.data(), &count);
      EXPECT_EQ(count, 1);
      dlclose(module);
    };
    for (int i = 0; i < 1000; ++i) Listed();
    reload_and_call();
    Footprint before;
    for (int i = 0; i < 100000; ++i) FetchAdapters(LoadedProvider());
    for (int i = 0; i < 300; ++i) reload_and_call();
    Footprint after;
    EXPECT_EQ(after.descriptors, before.descriptors);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // A sanitizer's allocator maps and unmaps regions of its own as sizes
    // come and go, so there the count says nothing of ours.
    EXPECT_LE(after.mappings, before.mappings);
#endif
    EXPECT_LE(after.heap, before.heap + 16384);
  });
}

}  // namespace
}  // namespace vornix::test
