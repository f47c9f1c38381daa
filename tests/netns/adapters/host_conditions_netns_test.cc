// libiphlpapi.so under what hosts do to a process: standard streams closed,
// every thread-specific key taken, /proc hidden, a thread that asks a size
// in one namespace and fetches in another, and namespaces deleted while a
// table of theirs is kept. Each case in a child of its own, whose first
// call starts the provider afresh.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "adapter_chain.h"
#include "ip_json.h"
#include "listed_and_shown.h"
#include "netns.h"
#include "socket_calls.h"
#include "vornix/iphlpapi.h"

namespace vornix::test {
namespace {

// Runs check in a forked child; its exit status (0: all well). A child that
// hangs is ended by a generous alarm and counts as a failure.
int InChild(const std::function<int()>& check) {
  pid_t child = fork();
  if (child == 0) {
    alarm(60);
    _exit(check());
  }
  int status = -1;
  if (child < 0 || waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class HostConditions : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!CanCreateNamespaces()) GTEST_SKIP() << "needs root and iproute2";
    ASSERT_NE(LoadedProvider(), nullptr) << dlerror();
    ASSERT_TRUE(netns_.ok());
    ASSERT_EQ(netns_.Exec("ip link add hc0 type veth peer name hc1 && ip link set hc0 up && "
                          "ip link set hc1 up && ip address add 10.71.0.1/24 dev hc0"),
              0);
    shown_ = Shown(netns_);
    ASSERT_FALSE(shown_.empty());
  }
  Netns netns_{"hcn"};
  std::vector<std::string> shown_;
};

// The host closes standard input, output and error together, or one of
// them: the provider's long-lived socket still lands above 2, and nothing
// of the provider is left at 0, 1 or 2.
TEST_F(HostConditions, TheSocketsLandAboveTheStandardStreamsThatAreClosed) {
  const std::vector<std::vector<int>> closings = {{STDERR_FILENO},
                                                  {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}};
  for (const std::vector<int>& closed : closings) {
    int status = netns_.Run([&] {
      return InChild([&] {
        for (int fd : closed) close(fd);
        if (Listed() != shown_) return 1;
        for (int fd : closed) {
          if (fcntl(fd, F_GETFD) != -1) return 2;
        }
        return Listed() == shown_ ? 0 : 3;  // warm: the socket above 2 is read
      });
    });
    EXPECT_EQ(status, 0) << closed.size() << " closed; 1: no answer, 2: a descriptor at 0-2";
  }
}

// A host that took every thread-specific key before its first call: the
// lists are right, and stay right once it gives the keys back.
TEST_F(HostConditions, EveryPthreadKeyTakenStillGivesTheList) {
  int status = netns_.Run([&] {
    return InChild([&] {
      std::vector<pthread_key_t> keys;
      pthread_key_t key;
      while (pthread_key_create(&key, nullptr) == 0) keys.push_back(key);
      if (keys.empty()) return 4;
      for (int i = 0; i < 3; ++i) {
        if (Listed() != shown_) return 1;
      }
      for (pthread_key_t taken : keys) pthread_key_delete(taken);
      for (int i = 0; i < 3; ++i) {
        if (Listed() != shown_) return 2;
      }
      return 0;
    });
  });
  EXPECT_EQ(status, 0) << "1: wrong with the keys taken, 2: after they were given back";
}

// /proc hidden in the host's own mount namespace: the namespace cannot be
// told, no table is kept, and each call is answered by the per-call path,
// which opens a socket of its own (one for the size query, one for the
// fetch) and keeps nothing.
TEST_F(HostConditions, WithProcHiddenEachCallIsAnsweredByItself) {
  int status = netns_.Run([&] {
    return InChild([&] {
      if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) ||
          mount("none", "/proc", "tmpfs", 0, nullptr) != 0) {
        return 4;
      }
      SocketCalls before = CountedSocketCalls();
      for (int i = 0; i < 3; ++i) {
        if (Listed() != shown_) return 1;
      }
      SocketCalls after = CountedSocketCalls();
      return after.opened - before.opened == 6 ? 0 : 2;
    });
  });
  EXPECT_EQ(status, 0) << "1: a wrong list, 2: not one socket a call, 4: /proc not hidden";
}

// A thread asks the size in one namespace and fetches, with a buffer of
// that very size, in another whose list has the same size: the fetch
// answers the other namespace's list, not the one the size came from.
TEST_F(HostConditions, ASizeFromOneNamespaceDoesNotAnswerAnother) {
  Netns other("hco");
  ASSERT_TRUE(other.ok());
  ASSERT_EQ(other.Exec("ip link add hq0 type veth peer name hq1 && ip link set hq0 up && "
                       "ip link set hq1 up && ip address add 10.72.0.1/24 dev hq0"),
            0);
  std::vector<std::string> there = Shown(other);
  ASSERT_NE(there, shown_);
  std::thread traveller([&] {
    ASSERT_TRUE(netns_.EnterHere());
    uint32_t size = 0;
    ASSERT_EQ(LoadedProvider()(nullptr, &size), uint32_t{VORNIX_ERROR_BUFFER_OVERFLOW});
    ASSERT_TRUE(other.EnterHere());
    uint32_t other_size = 0;
    ASSERT_EQ(LoadedProvider()(nullptr, &other_size), uint32_t{VORNIX_ERROR_BUFFER_OVERFLOW});
    ASSERT_EQ(other_size, size) << "the namespaces' lists are meant to be the same size";
    ASSERT_TRUE(netns_.EnterHere());
    ASSERT_EQ(LoadedProvider()(nullptr, &size), uint32_t{VORNIX_ERROR_BUFFER_OVERFLOW});
    ASSERT_TRUE(other.EnterHere());
    std::vector<IP_ADAPTER_INFO> buffer(size / sizeof(IP_ADAPTER_INFO) + 1);
    ASSERT_EQ(LoadedProvider()(buffer.data(), &size), uint32_t{VORNIX_NO_ERROR});
    EXPECT_EQ(Summaries(WalkAdapterChain(buffer.data(), size)), there);
  });
  traveller.join();
}

// Whether the namespace with the veth end ifname still holds it.
bool Holds(const Netns& netns, const std::string& ifname) {
  return netns.Exec("ip link show " + ifname + " >/dev/null 2>&1") == 0;
}

// A namespace deleted (ip netns del) while the provider keeps its table:
// once no call has used that table for a second, the next call from any
// namespace lets it go, the namespace ends, and its end of a veth pair
// takes the other end with it.
TEST_F(HostConditions, ADeletedNamespaceIsLetGoAfterASecond) {
  Netns doomed("hcd");
  ASSERT_TRUE(doomed.ok());
  ASSERT_TRUE(ConnectVeth(doomed, "hd0", "02:00:00:00:73:01", "10.73.0.1/24", netns_, "hd1",
                          "02:00:00:00:73:02", "10.73.0.2/24"));
  int status = InChild([&] {
    std::thread in_doomed([&] {
      if (doomed.EnterHere()) Listed();
    });
    in_doomed.join();
    if (std::system(("ip netns del " + doomed.name()).c_str()) != 0) return 4;
    if (!Holds(netns_, "hd1")) return 3;  // kept alive by the table's socket
    sleep(2);
    netns_.Run([] { Listed(); });
    for (int wait = 0; wait < 100 && Holds(netns_, "hd1"); ++wait) usleep(50000);
    return Holds(netns_, "hd1") ? 1 : 0;
  });
  EXPECT_EQ(status, 0) << "1: the deleted namespace lives on, 3: it ended before the call";
}

}  // namespace
}  // namespace vornix::test
