// The real module alone in its folder, LD_LIBRARY_PATH naming only that
// folder: no provider anywhere the loader may look. The current directory
// holds a planted libiphlpapi.so, which must not be found either.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

#include "module_host.h"
#include "root_serial.h"

namespace vornix::testing {
namespace {

using Bytes = std::vector<unsigned char>;
constexpr unsigned char kU = 0xEE;
constexpr char kNotFound[] = "错误: iphlpapi.dll动态库文件没找到！\n";

class AbsentProviderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseNoDisplay();
    ASSERT_TRUE(module_.ok()) << module_.error();
  }
  LoadedModule module_;
};

TEST_F(AbsentProviderTest, GetReMoteIPMACShowsOneMessageAndAnswers0) {
  Bytes mac(8, kU);
  int result = -1;
  std::string shown =
      CaptureStderr([&] { result = module_.exports().GetReMoteIPMAC(0x0100A8C0, mac.data()); });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(shown, kNotFound);
  EXPECT_EQ(mac, Bytes(8, kU));
}

TEST_F(AbsentProviderTest, TheAdapterExportsShowOneMessageEach) {
  Bytes mac(8, kU);
  int32_t count = 77;
  std::string shown = CaptureStderr([&] {
    EXPECT_EQ(module_.exports().GetIPMAC(0, mac.data()), 0);
    EXPECT_EQ(module_.exports().GetNameAndMAC(nullptr, &count), 1);
  });
  EXPECT_EQ(shown, std::string(kNotFound) + kNotFound);
  EXPECT_EQ(mac, Bytes(8, kU));
  EXPECT_EQ(count, 0);
}

// Without the disk-serial library (silent) and without the IP Helper
// library (the average writes nothing), the volume serial answers alone.
TEST_F(AbsentProviderTest, GetComputerIDStandsOnTheVolumeSerialSilently) {
  ComputerIDRecord id;
  std::memset(&id, kU, sizeof id);
  int result = -1;
  std::string shown = CaptureStderr([&] { result = module_.exports().GetComputerID(&id, 0x07); });
  EXPECT_EQ(shown, "");
  EXPECT_EQ(Bytes(id.mac, id.mac + 6), Bytes(6, kU));
  // The rest needs a volume serial, which not every root has.
  std::optional<uint32_t> serial = RootSerialByFsid();
  if (!serial) GTEST_SKIP() << NoRootSerialReason();
  EXPECT_EQ(result, 1);
  EXPECT_EQ(id.tag, 0x07);
  EXPECT_EQ(Bytes(id.number, id.number + 4), (Bytes{uint8_t(*serial >> 24), uint8_t(*serial >> 16),
                                                    uint8_t(*serial >> 8), uint8_t(*serial)}));
}

}  // namespace
}  // namespace vornix::testing
