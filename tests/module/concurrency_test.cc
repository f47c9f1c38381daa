// Sixteen host threads calling GetIPMAC, GetNameAndMAC and GetComputerID at
// once through the real module and the fake providers, each checking its
// own answers. Nothing is shared in the module, so every answer is right
// (and the tsan build finds no race).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <latch>
#include <thread>
#include <vector>

#include "fake_scenarios.h"
#include "module_host.h"

namespace vornix::testing {
namespace {

constexpr int kThreads = 16;
constexpr int kRounds = 40;

struct Lookup {
  uint32_t address;
  unsigned char last_mac_byte;
};
// Addresses of the standard scenario and the adapter that carries each.
constexpr Lookup kLookups[] = {
    {0xC0A80A02, 0x55}, {0x0A010203, 0x55}, {0xAC100009, 0x57}, {0, 0x55}};

bool LookupIsRight(const Exports& exports, const Lookup& lookup) {
  unsigned char mac[8];
  std::memset(mac, 0xEE, sizeof mac);
  const unsigned char expected[8] = {0x00, 0x11, 0x22, 0x33, 0x44, lookup.last_mac_byte,
                                     0xEE, 0xEE};
  return exports.GetIPMAC(lookup.address, mac) == 1 && std::memcmp(mac, expected, 8) == 0;
}

bool ListingIsRight(const Exports& exports) {
  int32_t count = -1;
  if (exports.GetNameAndMAC(nullptr, &count) != 1 || count != 2) return false;
  NameAndMACRecord records[2];
  std::memset(records, 0, sizeof records);
  int32_t filled = -1;
  return exports.GetNameAndMAC(records, &filled) == 1 && filled == 2 &&
         records[0].ip[0] == 0xC0A80A02 && records[0].ip[1] == 0x0A010203 &&
         records[1].ip[0] == 0xAC100009 && records[1].mac[5] == 0x57 &&
         std::strcmp(records[0].name, "eth0") == 0 && std::strcmp(records[1].name, "eth1") == 0;
}

bool IdentityIsRight(const Exports& exports, unsigned char tag) {
  ComputerIDRecord id;
  std::memset(&id, 0xEE, sizeof id);
  const unsigned char expected[11] = {0xD2, 0x04, 0x00, 0x00, tag, 0xEE,
                                      0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
  return exports.GetComputerID(&id, tag) == 1 && std::memcmp(&id, expected, 11) == 0;
}

TEST(ConcurrencyTest, SixteenThreadsEachGetTheirOwnAnswers) {
  UseNoDisplay();
  unsetenv(kScenarioVariable);
  setenv("VORNIX_FAKE_SERIAL", "12-34", 1);
  LoadedModule module;
  ASSERT_TRUE(module.ok()) << module.error();
  const Exports& exports = module.exports();

  std::latch start(kThreads);
  std::vector<int> wrong(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      for (int round = 0; round < kRounds; ++round) {
        wrong[t] += !LookupIsRight(exports, kLookups[(t + round) % 4]);
        wrong[t] += !ListingIsRight(exports);
        wrong[t] += !IdentityIsRight(exports, static_cast<unsigned char>(t));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

}  // namespace
}  // namespace vornix::testing
