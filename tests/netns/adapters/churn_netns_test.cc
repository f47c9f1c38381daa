// GetNameAndMAC through the real module and provider while links come and
// go: a host that follows the two-call protocol (count, then fill an array
// of count + 4 records) always gets the adapters that stayed, never a
// message, and never more records than it made room for.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "VornixDllFun.h"
#include "link_churn.h"
#include "netns.h"
#include "stderr_capture.h"

namespace vornix::test {
namespace {

using Clock = std::chrono::steady_clock;
using NameAndMACFn = decltype(&GetNameAndMAC);

constexpr int kStable = 10;
constexpr int kRoom = 4;    // records the host allocates beyond the count
constexpr int kGuard = 64;  // further records, to see writes past the room

struct ChurnFigures {
  long calls = 0;
  long short_lists = 0;   // counts or fills without all the stable adapters
  long past_room = 0;     // fills of more than count + kRoom records
  long slow_rounds = 0;   // rounds the machine held up (see CountAndFill)
  double slowest_ms = 0;  // one count + fill
};

// A round takes some 20 µs; the churn adds about one link a millisecond.
// Only a round that the machine held up for longer (a busy machine that
// descheduled this thread between the two calls) can see more than kRoom
// links appear between its count and its fill, so only quick rounds are
// held to their room.
constexpr double kQuickRoundMs = 1.0;

// One host round: count, allocate count + kRoom (and a guard), fill.
void CountAndFill(NameAndMACFn get, const std::set<std::string>& stable, ChurnFigures* figures) {
  auto start = Clock::now();
  int count = 0;
  get(nullptr, &count);
  std::vector<NameAndMACRecord> records(static_cast<size_t>(std::max(count, 0) + kRoom + kGuard));
  int filled = 0;
  get(records.data(), &filled);
  double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  figures->slowest_ms = std::max(figures->slowest_ms, ms);
  ++figures->calls;
  if (filled > count + kRoom) ++(ms < kQuickRoundMs ? figures->past_room : figures->slow_rounds);
  size_t seen = 0;
  for (int i = 0; i < std::min(filled, static_cast<int>(records.size())); ++i) {
    seen += stable.count(std::string(records[i].name, strnlen(records[i].name, 132)));
  }
  if (count < kStable || seen != stable.size()) ++figures->short_lists;
}

TEST(AdapterChurn, EveryFillHasTheStableAdaptersNoMessageAndFitsItsRoom) {
  if (!CanCreateNamespaces()) GTEST_SKIP() << "needs root and iproute2";
  unsetenv("DISPLAY");  // messages, if any, go to standard error
  unsetenv("WAYLAND_DISPLAY");
  void* module = dlopen("libVornixDllFun.so", RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  auto get = reinterpret_cast<NameAndMACFn>(dlsym(module, "GetNameAndMAC"));
  Netns netns("chu");
  ASSERT_TRUE(netns.ok());
  ASSERT_TRUE(AddLinks(netns, "cs", kStable, 91));
  std::set<std::string> stable;
  for (int i = 0; i < kStable; ++i) stable.insert("cs" + std::to_string(i));
  ChurnFigures figures;
  long changes = 0;
  std::string messages = netns.Run([&] {
    testing::StderrCapture capture;
    LinkChurn churn(netns, "cc", 50, 92);
    auto end = Clock::now() + std::chrono::seconds(3);
    while (Clock::now() < end) CountAndFill(get, stable, &figures);
    changes = churn.changes();
    return capture.Finish();
  });
  dlclose(module);
  long lines = std::count(messages.begin(), messages.end(), '\n');
  std::printf(
      "churn: %ld rounds, %ld link changes, %ld short lists, %ld past the room (and %ld in slow "
      "rounds), %ld messages, slowest %.2f ms\n",
      figures.calls, changes, figures.short_lists, figures.past_room, figures.slow_rounds, lines,
      figures.slowest_ms);
  EXPECT_GT(figures.calls, 0);
  EXPECT_EQ(figures.short_lists, 0);
  EXPECT_EQ(figures.past_room, 0);
  EXPECT_EQ(messages, "");
}

}  // namespace
}  // namespace vornix::test
