/*
 * Checks how GetComputerID builds its 11-byte record from three sources. The disk serial is tried
 * first and, if it answers, fills bytes 0 to 4 and ends the work. Otherwise the volume serial goes
 * to bytes 0 to 4 and the average MAC to bytes 5 to 10, in that order. The fixture starts with all
 * three sources working, and the tests disable some of them to reach the later steps.
 */
#include "identity/computer_id.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "fake_platform.h"
#include "record_bytes.h"

namespace vornix {
namespace {

using testing::Bytes;
using testing::BytesOf;
using testing::FakeAdapter;
using testing::FakePlatform;
using testing::kUntouched;
using testing::UntouchedRecord;

constexpr unsigned char kU = kUntouched;

const FakeAdapter kEthernet = {.name = "eth0",
                               .description = "Fast Ethernet NIC",
                               .mac = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55},
                               .addresses = {{"10.0.0.1", "255.0.0.0"}}};
const FakeAdapter kPppAdaptor = {.name = "ppp0",
                                 .description = "PPP Adaptor",
                                 .type = 23,
                                 .mac = {0x02, 0x50, 0xF2, 0x00, 0x00, 0x01},
                                 .addresses = {{"10.64.0.1", "255.255.255.255"}}};

class ComputerIdTest : public ::testing::Test {
 protected:
  ComputerIdTest() {
    fake_.script.serial = {1, "12-34"};
    fake_.script.root = {{"pagefile.sys", 0x80, true, 0x1234ABCD}};
    fake_.script.adapters.adapters = {kEthernet};
  }
  int Compose() { return GetComputerID(fake_.platform(), &id_, 0x07); }
  Bytes Record() const { return BytesOf(id_); }
  // A call that isn't in the log gives calls.size(), so an EXPECT_LT on positions fails when the
  // earlier call is missing.
  size_t Position(const std::string& call) const {
    auto& calls = fake_.log.calls;
    return static_cast<size_t>(std::find(calls.begin(), calls.end(), call) - calls.begin());
  }

  FakePlatform fake_;
  // Preset to kUntouched, so the tests can tell a byte written as zero from one never written.
  ComputerIDRecord id_ = UntouchedRecord();
};

TEST_F(ComputerIdTest, TheDiskSerialAloneWhenItAnswers) {
  EXPECT_EQ(Compose(), 1);
  // The serial 1234 is 0x04D2, stored low byte first. The volume serial below is stored high byte
  // first: 0x1234ABCD gives 12 34 AB CD.
  EXPECT_EQ(Record(), (Bytes{0xD2, 0x04, 0x00, 0x00, 0x07, kU, kU, kU, kU, kU, kU}));
  EXPECT_TRUE(fake_.log.search_patterns.empty());
  EXPECT_EQ(fake_.log.loaded, std::vector<std::string>{"diskserial.dll"});
  EXPECT_TRUE(fake_.AllReleased());
}

TEST_F(ComputerIdTest, VolumeSerialAndAverageWhenTheLibraryIsMissing) {
  fake_.script.libraries.erase("diskserial.dll");
  EXPECT_EQ(Compose(), 1);
  EXPECT_EQ(Record(), (Bytes{0x12, 0x34, 0xAB, 0xCD, 0x07, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55}));
  EXPECT_LT(Position("close_search"), Position("load iphlpapi.dll"));  // volume first
  EXPECT_TRUE(fake_.log.messages.empty());
  EXPECT_TRUE(fake_.AllReleased());
}

TEST_F(ComputerIdTest, AFailingLibraryShowsItsMessageThenFallsBack) {
  // The library still loads and its function is called, but 0 reports failure. That shows a
  // message, unlike a missing library, and doesn't stop the fallback.
  fake_.script.serial.answer = 0;
  EXPECT_EQ(Compose(), 1);
  EXPECT_EQ(Record(), (Bytes{0x12, 0x34, 0xAB, 0xCD, 0x07, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55}));
  ASSERT_EQ(fake_.log.messages.size(), 1u);
  EXPECT_EQ(fake_.log.messages[0].caption, "ERROR");
  EXPECT_TRUE(fake_.AllReleased());
}

TEST_F(ComputerIdTest, AverageAloneAnswers1AndLeavesBytes0To4) {
  fake_.script.libraries.erase("diskserial.dll");
  fake_.script.root_listable = false;
  EXPECT_EQ(Compose(), 1);
  // Byte 4, the tag, is written together with a serial, so it stays untouched here too.
  EXPECT_EQ(Record(), (Bytes{kU, kU, kU, kU, kU, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55}));
}

TEST_F(ComputerIdTest, VolumeAloneAnswers1WithTheFallbackOrZeros) {
  fake_.script.libraries.erase("diskserial.dll");
  fake_.script.adapters.adapters = {kPppAdaptor};
  EXPECT_EQ(Compose(), 1);
  // The average itself answers 0 for a fallback MAC, yet its bytes are kept and the volume serial
  // alone makes the result 1.
  EXPECT_EQ(Record(), (Bytes{0x12, 0x34, 0xAB, 0xCD, 0x07, 0x02, 0x50, 0xF2, 0x00, 0x00, 0x01}));

  FakePlatform none;
  none.script.libraries.erase("diskserial.dll");
  none.script.root = {{"boot.ini", 0x80, true, 0x0000ABCD}};
  ComputerIDRecord id = UntouchedRecord();
  EXPECT_EQ(GetComputerID(none.platform(), &id, 0xFF), 1);
  // With no adapter at all the MAC part is zeroed, and the leading zero bytes of the volume serial
  // are stored like any others.
  EXPECT_EQ(BytesOf(id), (Bytes{0x00, 0x00, 0xAB, 0xCD, 0xFF, 0, 0, 0, 0, 0, 0}));
}

TEST_F(ComputerIdTest, AllSourcesFailing) {
  fake_.script.libraries.erase("diskserial.dll");
  fake_.script.root_listable = false;
  fake_.script.adapters.adapters.clear();
  EXPECT_EQ(Compose(), 0);
  // Result 0 doesn't mean an unchanged record: the average has already written its zeros.
  EXPECT_EQ(Record(), (Bytes{kU, kU, kU, kU, kU, 0, 0, 0, 0, 0, 0}));

  // Without the IP Helper library the average writes nothing at all.
  FakePlatform bare;
  bare.script.libraries.clear();
  ComputerIDRecord id = UntouchedRecord();
  EXPECT_EQ(GetComputerID(bare.platform(), &id, 0x07), 0);
  EXPECT_EQ(BytesOf(id), BytesOf(UntouchedRecord()));
  EXPECT_TRUE(bare.log.messages.empty());
  EXPECT_TRUE(bare.AllReleased());
}

}  // namespace
}  // namespace vornix
