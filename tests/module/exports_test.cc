// The real libVornixDllFun.so, loaded by name, with the fake providers of
// this folder found first through LD_LIBRARY_PATH. The current directory
// holds a planted libiphlpapi.so whose answers are marked BA D0.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <latch>
#include <optional>
#include <thread>
#include <vector>

#include "fake_scenarios.h"
#include "module_host.h"
#include "root_serial.h"

namespace vornix::testing {
namespace {

using Bytes = std::vector<unsigned char>;
constexpr unsigned char kU = 0xEE;  // a byte the caller set and the module must keep
constexpr size_t kStride = sizeof(NameAndMACRecord);

class ExportsTest : public ::testing::Test {
 protected:
  // module_ is constructed before SetUp runs, so the module is already loaded when these variables
  // change. Each test starts from the same environment, whatever an earlier one left set.
  void SetUp() override {
    UseNoDisplay();
    unsetenv(kScenarioVariable);
    setenv("VORNIX_FAKE_SERIAL", "12-34", 1);
    ASSERT_TRUE(module_.ok()) << module_.error();
  }
  const Exports& exports() const { return module_.exports(); }
  Bytes Identity(unsigned char tag, int* result) {
    ComputerIDRecord id;
    // Filling the record first makes bytes the module did not write show up as kU in the
    // comparison.
    std::memset(&id, kU, sizeof id);
    *result = exports().GetComputerID(&id, tag);
    Bytes bytes(sizeof id);
    std::memcpy(bytes.data(), &id, sizeof id);
    return bytes;
  }

  LoadedModule module_;
};

// The record of one adapter of the standard scenario: written fields over
// the caller's bytes.
Bytes ExpectedRecord(Bytes mac, std::vector<uint32_t> ips, std::vector<uint32_t> masks,
                     const std::string& description, const std::string& name) {
  // Layout checked here: MAC at 0, addresses at 8, masks at 24, description at 40, name at 300.
  // With 16 bytes for each list, there is room for four entries. Gaps and unused entries keep kU,
  // which proves that the module left them alone. masks must be at least as long as ips.
  Bytes record(kStride, kU);
  std::memcpy(record.data(), mac.data(), mac.size());
  for (size_t k = 0; k < ips.size(); ++k) {
    std::memcpy(record.data() + 8 + 4 * k, &ips[k], 4);
    std::memcpy(record.data() + 24 + 4 * k, &masks[k], 4);
  }
  // The whole 132-byte field is expected to be zero after the text, not just one terminator.
  std::fill(record.begin() + 40, record.begin() + 40 + 132, 0);
  std::memcpy(record.data() + 40, description.data(), description.size());
  std::fill(record.begin() + 300, record.begin() + 300 + 132, 0);
  std::memcpy(record.data() + 300, name.data(), name.size());
  return record;
}

TEST_F(ExportsTest, GetNameAndMACFillsTheRecordsByteForByte) {
  int32_t count = -1;
  ASSERT_EQ(exports().GetNameAndMAC(nullptr, &count), 1);
  ASSERT_EQ(count, 2);
  // Room for three records where two adapters are reported: the third must come back untouched,
  // which catches a write past the end.
  Bytes raw(3 * kStride, kU);
  int32_t filled = -1;
  ASSERT_EQ(exports().GetNameAndMAC(reinterpret_cast<NameAndMACRecord*>(raw.data()), &filled), 1);
  ASSERT_EQ(filled, 2);
  EXPECT_EQ(
      Bytes(raw.begin(), raw.begin() + kStride),
      ExpectedRecord({0x00, 0x11, 0x22, 0x33, 0x44, 0x55}, {0xC0A80A02, 0x0A010203},
                     {0xFFFFFF00, 0xFF000000}, "Intel(R) PRO/1000 MT Network Connection", "eth0"));
  EXPECT_EQ(Bytes(raw.begin() + kStride, raw.begin() + 2 * kStride),
            ExpectedRecord({0x00, 0x11, 0x22, 0x33, 0x44, 0x57}, {0xAC100009}, {0xFFFF0000},
                           "Realtek PCIe GbE Family Controller", "eth1"));
  EXPECT_EQ(Bytes(raw.begin() + 2 * kStride, raw.end()), Bytes(kStride, kU));
  EXPECT_FALSE(IsLoaded("libiphlpapi.so"));  // released
}

TEST_F(ExportsTest, GetIPMACFindsTheAdapterOfEachAddress) {
  struct Case {
    uint32_t address;
    int result;
    Bytes mac;
  };
  const Case cases[] = {
      {0xC0A80A02, 1, {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, kU, kU}},
      {0x0A010203, 1, {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, kU, kU}},
      {0xAC100009, 1, {0x00, 0x11, 0x22, 0x33, 0x44, 0x57, kU, kU}},
      {0xC0A81407, 1, {0x00, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, kU, kU}},  // wireless, exact address
      {0, 1, {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, kU, kU}},           // first plain Ethernet
      {0x0A090909, 0, Bytes(8, kU)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    // Two bytes more than a MAC needs, so a write beyond the sixth would show. For an unknown
    // address all eight must survive.
    Bytes mac(8, kU);
    EXPECT_EQ(exports().GetIPMAC(c.address, mac.data()), c.result);
    EXPECT_EQ(mac, c.mac);
  }
  EXPECT_FALSE(IsLoaded("libiphlpapi.so"));
}

TEST_F(ExportsTest, GetComputerIDTakesTheDiskSerial) {
  int result = -1;
  // The serial "12-34" counts as 1234, which is 0x04D2, stored low byte first as D2 04 00 00. The
  // tag follows at byte 4, and the six MAC bytes keep kU because the disk serial was enough.
  EXPECT_EQ(Identity(0x07, &result), (Bytes{0xD2, 0x04, 0x00, 0x00, 0x07, kU, kU, kU, kU, kU, kU}));
  EXPECT_EQ(result, 1);
  EXPECT_FALSE(IsLoaded("libdiskserial.so"));
}

// The volume serial that the Linux layer must give on this machine, most
// significant byte first; nothing where this cannot be worked out apart from
// the library.
std::optional<Bytes> RootVolumeSerial() {
  std::optional<uint32_t> serial = RootSerialByFsid();
  if (!serial) return std::nullopt;
  // High byte first: 0x12345678 becomes 12 34 56 78, the reverse of the order used for a disk
  // serial.
  return Bytes{uint8_t(*serial >> 24), uint8_t(*serial >> 16), uint8_t(*serial >> 8),
               uint8_t(*serial)};
}

TEST_F(ExportsTest, AFailedDiskSerialFallsBackToTheVolumeAndTheAverage) {
  // Without this variable the fake disk-serial provider gives no serial, which sends GetComputerID
  // down its fallback path.
  unsetenv("VORNIX_FAKE_SERIAL");
  int result = -1;
  Bytes id;
  std::string shown = CaptureStderr([&] { id = Identity(0x07, &result); });
  EXPECT_EQ(shown, "ERROR: GetProcAddress HMODULE hmodle GetSerialNumber Error\n");
  EXPECT_EQ(result, 1);
  // The MAC field is the average of the two adapters of the standard scenario: last bytes 0x55 and
  // 0x57 give 0x56, and the other five are equal.
  EXPECT_EQ(Bytes(id.begin() + 5, id.end()), (Bytes{0x00, 0x11, 0x22, 0x33, 0x44, 0x56}));
  int again = -1;
  // A second call must give the same identity. Its message is captured only to keep it out of the
  // test's output.
  CaptureStderr([&] { EXPECT_EQ(Identity(0x07, &again), id); });
  EXPECT_FALSE(IsLoaded("libdiskserial.so"));
  EXPECT_FALSE(IsLoaded("libiphlpapi.so"));
  // Bytes 0 to 4 come from the volume serial, which not every root has.
  std::optional<Bytes> serial = RootVolumeSerial();
  // The skip stands this late so that the checks above still run on a machine without a volume
  // serial.
  if (!serial) GTEST_SKIP() << NoRootSerialReason();
  EXPECT_EQ(id[4], 0x07);
  EXPECT_EQ(Bytes(id.begin(), id.begin() + 4), *serial);
}

TEST_F(ExportsTest, AverageOutcomesThroughGetComputerID) {
  // Without a volume serial the average alone decides the result.
  if (!RootVolumeSerial()) GTEST_SKIP() << NoRootSerialReason();
  unsetenv("VORNIX_FAKE_SERIAL");
  struct Case {
    const char* scenario;
    Bytes mac;
  };
  const Case cases[] = {
      {"ppp", {0x02, 0x50, 0xF2, 0x00, 0x00, 0x01}},  // the fallback address
      {"pppoe", Bytes(6, 0)},
      {"none", Bytes(6, 0)},
      {"refuse", Bytes(6, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    // The variable stays set after the loop; SetUp removes it before the next test of this
    // fixture.
    setenv(kScenarioVariable, c.scenario, 1);
    int result = -1;
    Bytes id;
    CaptureStderr([&] { id = Identity(0x07, &result); });
    EXPECT_EQ(result, 1);  // the volume serial answered
    // Identity filled the field with kU, so six zeros mean that the module wrote them, not that it
    // left the field alone.
    EXPECT_EQ(Bytes(id.begin() + 5, id.end()), c.mac);
  }
}

TEST_F(ExportsTest, GetReMoteIPMACPassesTheAddressThrough) {
  Bytes mac(8, kU);
  std::string shown = CaptureStderr([&] {
    EXPECT_EQ(exports().GetReMoteIPMAC(0x0100A8C0, mac.data()), 1);  // 192.168.0.1
  });
  // On a little-endian machine 0x0100A8C0 lies in memory as C0 A8 00 01. The fake puts those four
  // bytes after 02 A0, so any reordering on the way would show here.
  EXPECT_EQ(mac, (Bytes{0x02, 0xA0, 0xC0, 0xA8, 0x00, 0x01, kU, kU}));
  Bytes unanswered(8, kU);
  shown +=
      CaptureStderr([&] { EXPECT_EQ(exports().GetReMoteIPMAC(0x0100A800, unanswered.data()), 0); });
  EXPECT_EQ(unanswered, Bytes(8, kU));
  EXPECT_EQ(shown, "");
  EXPECT_FALSE(IsLoaded("libiphlpapi.so"));
}

TEST_F(ExportsTest, TwoThreadsResolvingAtOnceBothGetTheirAnswer) {
  constexpr int kRounds = 200;
  std::latch start(2);
  auto resolve = [&](uint8_t last, int* right) {
    // Neither thread goes on until both have arrived, so their rounds overlap instead of running
    // one after the other.
    start.arrive_and_wait();
    uint32_t address = 0x0000A8C0u | uint32_t(last) << 24;
    for (int i = 0; i < kRounds; ++i) {
      unsigned char mac[6] = {};
      *right += exports().GetReMoteIPMAC(address, mac) == 1 &&
                Bytes(mac, mac + 6) == Bytes{0x02, 0xA0, 0xC0, 0xA8, 0x00, last};
    }
  };
  int right_a = 0, right_b = 0;
  std::thread a(resolve, 1, &right_a);
  std::thread b(resolve, 2, &right_b);
  a.join();
  b.join();
  EXPECT_EQ(right_a, kRounds);
  EXPECT_EQ(right_b, kRounds);
}

// The loader maps the versioned file that the name's links lead to.
TEST(ModuleLifetimeTest, LoadingAndUnloadingLeavesNoMapping) {
  // A plain TEST, because the fixture would already hold the module loaded and this first check
  // would fail.
  ASSERT_FALSE(IsMapped(VORNIX_MODULE_FILE));
  {
    // The inner scope matters: the module is released at its closing brace, before the mapping is
    // checked again.
    LoadedModule module;
    ASSERT_TRUE(module.ok()) << module.error();
    EXPECT_TRUE(IsMapped(VORNIX_MODULE_FILE));
  }
  EXPECT_FALSE(IsMapped(VORNIX_MODULE_FILE));
  {
    UseNoDisplay();
    setenv("VORNIX_FAKE_SERIAL", "12-34", 1);
    LoadedModule module;
    ASSERT_TRUE(module.ok()) << module.error();
    ComputerIDRecord id;
    unsigned char mac[8];
    int32_t count;
    // The answers are ignored. These calls only make the module load its providers, so that the
    // checks below can tell whether using the exports keeps any of the three libraries mapped.
    module.exports().GetComputerID(&id, 1);
    module.exports().GetIPMAC(0, mac);
    module.exports().GetNameAndMAC(nullptr, &count);
    module.exports().GetReMoteIPMAC(0x0100A8C0, mac);
  }
  EXPECT_FALSE(IsMapped(VORNIX_MODULE_FILE));
  EXPECT_FALSE(IsMapped("libiphlpapi.so"));
  EXPECT_FALSE(IsMapped("libdiskserial.so"));
}

}  // namespace
}  // namespace vornix::testing
