// The slots of live tables, each copy fed by a replayed socket
// (replay_socket.h), in namespaces that a fake reader names: which slot a
// namespace takes, which one goes, what a warm call reads, and a fork.
#include "table_slots.h"

#include <gtest/gtest.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "live_snapshot.h"
#include "replay_socket.h"

namespace vornix::test {
namespace {

using namespace vornix::adapters;

std::atomic<uint64_t> the_namespace{0};

uint64_t FakeNamespace() {
  return the_namespace.load();
}

class Slots : public ::testing::Test {
 protected:
  void SetUp() override {
    ReplayedKernel probe;
    ASSERT_FALSE(probe.links.datagrams.empty()) << "fixture missing";
  }

  // The table for namespace, as a call from it sees it.
  const AdapterTable* CallFrom(uint64_t network_namespace) {
    the_namespace = network_namespace;
    int error = 0;
    last_ = slots_.Current(&error);
    EXPECT_EQ(last_ ? 0 : error, 0);
    return last_.get();
  }

  // Sockets opened in each namespace so far.
  std::map<uint64_t, int> Sockets() {
    std::map<uint64_t, int> sockets;
    for (const auto& [network_namespace, kernel] : kernels_) {
      sockets[network_namespace] = kernel.sockets;
    }
    return sockets;
  }

  std::map<uint64_t, ReplayedKernel> kernels_;
  TableRef last_;
  TableSlots slots_{[this] {
                      ReplayedKernel* kernel = &kernels_[the_namespace.load()];
                      return std::make_unique<LiveSnapshot>(
                          [kernel] { return std::make_unique<ReplaySocket>(kernel); });
                    },
                    FakeNamespace};
};

TEST_F(Slots, EachNamespaceHasATableOfItsOwnAndAWarmCallSendsNothing) {
  for (uint64_t network_namespace : {1, 2}) {
    const AdapterTable* table = CallFrom(network_namespace);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->network_namespace, network_namespace);
    EXPECT_FALSE(table->plan.adapters.empty());
  }
  kernels_[1].requests.clear();
  ASSERT_NE(CallFrom(1), nullptr);
  EXPECT_TRUE(kernels_[1].requests.empty());
  EXPECT_EQ(Sockets(), (std::map<uint64_t, int>{{1, 1}, {2, 1}}));
}

// A fifth namespace takes the slot used least recently: neither the first
// slot filled nor the one used last.
TEST_F(Slots, TheLeastRecentlyUsedSlotGoes) {
  for (uint64_t network_namespace : {1, 2, 3, 4, 1, 3, 4, 2, 1}) {
    ASSERT_NE(CallFrom(network_namespace), nullptr);
  }
  EXPECT_EQ(Sockets(), (std::map<uint64_t, int>{{1, 1}, {2, 1}, {3, 1}, {4, 1}}));
  ASSERT_NE(CallFrom(5), nullptr);  // 3 was used least recently
  for (uint64_t network_namespace : {1, 2, 4, 5}) ASSERT_NE(CallFrom(network_namespace), nullptr);
  EXPECT_EQ(Sockets(), (std::map<uint64_t, int>{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}));
  ASSERT_NE(CallFrom(3), nullptr);
  EXPECT_EQ(Sockets()[3], 2);
}

// A change queued on the socket shows in the next table; the table a call
// got stays as it was.
TEST_F(Slots, TheNextCallAppliesWhatIsQueued) {
  const AdapterTable* before = CallFrom(1);
  ASSERT_NE(before, nullptr);
  TableRef kept = slots_.TakeSized();
  EXPECT_FALSE(kept) << "no size was given";
  slots_.KeepSized(last_);
  kept = slots_.TakeSized();
  ASSERT_EQ(kept.get(), before);
  EXPECT_FALSE(slots_.TakeSized()) << "taken once";
  size_t adapters = kept->plan.adapters.size();
  kernels_[1].notifications.push_back(Notification(RTM_DELLINK, AF_UNSPEC, kVfive));
  const AdapterTable* after = CallFrom(1);
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->plan.adapters.size(), adapters - 1);
  EXPECT_EQ(kept->plan.adapters.size(), adapters);
}

// A child starts afresh on its first call (a socket of its own, both dumps
// again); its parent's table stays warm.
TEST_F(Slots, AForkedChildStartsAfresh) {
  ASSERT_NE(CallFrom(1), nullptr);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    kernels_[1].requests.clear();
    bool fresh = CallFrom(1) != nullptr && kernels_[1].sockets == 2 &&
                 kernels_[1].requests == std::vector<uint16_t>{RTM_GETLINK, RTM_GETADDR};
    _exit(fresh ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  kernels_[1].requests.clear();
  ASSERT_NE(CallFrom(1), nullptr);
  EXPECT_EQ(kernels_[1].sockets, 1);
  EXPECT_TRUE(kernels_[1].requests.empty());
}

std::atomic<int> arrivals{0};

// Counts the calls that noted the clock (a TableSlots reads the namespace
// right after).
uint64_t CountedNamespace() {
  arrivals.fetch_add(1);
  return 1;
}

// Eight calls at once while the update that the first of them began fails
// slowly (until every call has begun): the others sleep until an update
// that began after them ends, and take its failure. That is the first
// update, or for calls that began after it, one more: at most two, where
// calls that each repeated the failing update would make eight.
TEST(SlotsUnderThreads, CallsThatFindAnUpdateInProgressTakeItsOutcome) {
  constexpr int kThreads = 8;
  arrivals = 0;
  ReplayedKernel kernel;
  std::atomic<int> opens{0};
  kernel.on_open = [&] {
    opens.fetch_add(1);
    for (int wait = 0; wait < 10000 && arrivals.load() < kThreads; ++wait) usleep(1000);
    return ECONNREFUSED;
  };
  TableSlots slots(
      [&kernel] {
        return std::make_unique<LiveSnapshot>(
            [&kernel] { return std::make_unique<ReplaySocket>(&kernel); });
      },
      CountedNamespace);
  std::vector<int> errors(kThreads, 0);
  std::vector<std::thread> callers;
  for (int i = 0; i < kThreads; ++i) {
    callers.emplace_back([&slots, &errors, i] {
      TableRef table = slots.Current(&errors[static_cast<size_t>(i)]);
      if (table) errors[static_cast<size_t>(i)] = -1;
    });
  }
  for (std::thread& caller : callers) caller.join();
  EXPECT_EQ(arrivals.load(), kThreads);
  EXPECT_LE(opens.load(), 2) << "the failing update was repeated";
  EXPECT_EQ(errors, std::vector<int>(kThreads, ECONNREFUSED));
}

TEST_F(Slots, ANamespaceThatCannotBeToldHasNoTable) {
  the_namespace = 0;
  int error = 0;
  EXPECT_FALSE(slots_.Current(&error));
  EXPECT_EQ(error, ENOENT);
  EXPECT_TRUE(kernels_.empty()) << "no copy made";
}

}  // namespace
}  // namespace vornix::test
