/*
 * Tests GetReMoteIPMAC against a scripted SendARP: what it passes in, how much of the answer
 * reaches the caller, and which failures show a message. The caller's buffer starts out filled
 * with a marker, so unwritten bytes can be told from written zeros. Whatever the outcome, a
 * library that was loaded must be released once.
 */
#include "net/remote_mac.h"

#include <gtest/gtest.h>

#include "call_order.h"
#include "fake_platform.h"
#include "readable_messages.h"
#include "record_bytes.h"

namespace vornix {
namespace {

using testing::Bytes;
using testing::FakePlatform;
using testing::kUntouched;
using testing::Readable;
using testing::ShownMessage;

// 192.168.0.1 in network order: the bytes C0 A8 00 01 in memory.
constexpr uint32_t kNetworkOrder = 0x0100A8C0;
// Two bytes more than a hardware address: the fake writes all eight, and 0x66 and 0x77 must not
// reach the caller.
const Bytes kAnswer = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77};

class GetReMoteIPMACTest : public ::testing::Test {
 protected:
  int Resolve() { return GetReMoteIPMAC(fake_.platform(), kNetworkOrder, mac_.data()); }
  void ExpectReleasedOnce() const {
    EXPECT_EQ(fake_.log.released, std::vector<std::string>{"iphlpapi.dll"});
    EXPECT_TRUE(fake_.AllReleased());
  }

  FakePlatform fake_;
  Bytes mac_ = Bytes(8, kUntouched);
};

TEST_F(GetReMoteIPMACTest, CopiesSixBytesOfTheAnswer) {
  fake_.script.arp = {0, kAnswer, 6};
  ASSERT_EQ(Resolve(), 1);
  EXPECT_EQ(mac_, (Bytes{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, kUntouched, kUntouched}));
  ASSERT_EQ(fake_.log.arp_calls.size(), 1u);
  const testing::ArpCall& call = fake_.log.arp_calls[0];
  EXPECT_EQ(call.destination, kNetworkOrder);  // passed through unchanged
  EXPECT_EQ(call.source, 0u);
  EXPECT_EQ(call.length_in, 6u);
  EXPECT_TRUE(call.first_six_zero);
  EXPECT_TRUE(fake_.log.messages.empty());
  ExpectReleasedOnce();
}

TEST_F(GetReMoteIPMACTest, AShortAnswerLeavesZerosInTheRest) {
  fake_.script.arp = {0, {0xAA, 0xBB, 0xCC, 0xDD}, 4};
  ASSERT_EQ(Resolve(), 1);
  // The fake writes four bytes and the caller's buffer held the marker, so the two zeros can only
  // come from the function, which copies six bytes even when the reported length is 4.
  EXPECT_EQ(mac_, (Bytes{0xAA, 0xBB, 0xCC, 0xDD, 0x00, 0x00, kUntouched, kUntouched}));
  ExpectReleasedOnce();
}

TEST_F(GetReMoteIPMACTest, AFailedRequestIsSilentAndLeavesTheMac) {
  for (uint32_t answer : {67u, 31u, 111u, 1168u}) {
    // A fresh fake for each answer starts with an empty log and, while it lives, is the one that
    // SendARP finds through Current().
    FakePlatform fake;
    // The script still delivers address bytes along with the error, so a copy made despite the
    // failure would show in mac.
    fake.script.arp = {answer, kAnswer, 0};
    Bytes mac(8, kUntouched);
    EXPECT_EQ(GetReMoteIPMAC(fake.platform(), kNetworkOrder, mac.data()), 0);
    EXPECT_EQ(mac, Bytes(8, kUntouched));
    EXPECT_TRUE(fake.log.messages.empty());
    EXPECT_EQ(fake.log.released, std::vector<std::string>{"iphlpapi.dll"});
    EXPECT_TRUE(fake.AllReleased());
  }
}

TEST_F(GetReMoteIPMACTest, AMissingLibraryIsShown) {
  fake_.script.libraries.erase("iphlpapi.dll");
  EXPECT_EQ(Resolve(), 0);
  EXPECT_EQ(Readable(fake_.log.messages),
            (std::vector<ShownMessage>{{"iphlpapi.dll动态库文件没找到！", "错误", 0x10}}));
  EXPECT_EQ(mac_, Bytes(8, kUntouched));
  // The load failed, so there is no handle and a release would be a fault.
  EXPECT_TRUE(fake_.log.released.empty());
  EXPECT_TRUE(fake_.AllReleased());
}

TEST_F(GetReMoteIPMACTest, AMissingEntryPointIsShownThenTheLibraryReleased) {
  fake_.script.libraries["iphlpapi.dll"].entry_points.erase("SendARP");
  EXPECT_EQ(Resolve(), 0);
  EXPECT_EQ(Readable(fake_.log.messages),
            (std::vector<ShownMessage>{{"加载函数SendARP()失败！", "错误", 0x10}}));
  EXPECT_EQ(testing::WithoutGiveBacks(fake_.log.calls),
            (std::vector<std::string>{"load iphlpapi.dll", "resolve-missing SendARP", "message"}));
  // The release is checked apart from the order above, which leaves it out: it must come once,
  // after the failed resolve.
  EXPECT_TRUE(testing::GivenBackOnceAfter(fake_.log.calls, "release iphlpapi.dll",
                                          {"resolve-missing SendARP"}));
  EXPECT_EQ(mac_, Bytes(8, kUntouched));
  ExpectReleasedOnce();
}

}  // namespace
}  // namespace vornix
