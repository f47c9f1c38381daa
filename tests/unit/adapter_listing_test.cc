/*
 * Runs GetNameAndMAC on a fake platform scripted with adapters and checks the records as raw
 * bytes. Count passes no buffer and asks just for the number; Fill passes a buffer preset to
 * kUntouched. RecordBytes then cuts out one record to compare with literal bytes or an
 * ExpectedRecord, so a stray write shows up as clearly as a missing one.
 */
#include "net/adapter_listing.h"

#include <gtest/gtest.h>

#include <cstring>

#include "fake_platform.h"
#include "record_bytes.h"

namespace vornix {
namespace {

using testing::Bytes;
using testing::FakeAdapter;
using testing::FakePlatform;
using testing::kUntouched;

constexpr size_t kStride = 560;

// One number marks the name, the MAC and the address, so a record can be traced to its adapter: 2
// gives eth2, a MAC ending in 02 and 10.0.0.2.
FakeAdapter Ethernet(std::string description, uint8_t last_mac_byte) {
  return {.name = "eth" + std::to_string(last_mac_byte),
          .description = std::move(description),
          .mac = {0x02, 0x00, 0x00, 0x00, 0x00, last_mac_byte},
          .addresses = {{"10.0.0." + std::to_string(last_mac_byte), "255.255.255.0"}}};
}

// An array of count records with every byte set to kUntouched, as raw
// bytes, so that the 560-byte stride is checked too.
class GetNameAndMACTest : public ::testing::Test {
 protected:
  int32_t Count() {
    int32_t count = -1;
    EXPECT_EQ(GetNameAndMAC(fake_.platform(), nullptr, &count), 1);
    return count;
  }
  int32_t Fill(size_t capacity) {
    // The capacity isn't passed to GetNameAndMAC, so it must cover the Ethernet adapters scripted,
    // or records would land past the end of raw_.
    raw_.assign(capacity * kStride, kUntouched);
    int32_t count = -1;
    EXPECT_EQ(
        GetNameAndMAC(fake_.platform(), reinterpret_cast<NameAndMACRecord*>(raw_.data()), &count),
        1);
    return count;
  }
  Bytes RecordBytes(size_t n) const {
    return Bytes(raw_.begin() + n * kStride, raw_.begin() + (n + 1) * kStride);
  }

  FakePlatform fake_;
  Bytes raw_;
};

// The bytes a record must hold: written fields over kUntouched.
struct ExpectedRecord {
  Bytes bytes = Bytes(kStride, kUntouched);
  void Put(size_t offset, const void* data, size_t size) {
    std::memcpy(bytes.data() + offset, data, size);
  }
  void PutWord(size_t offset, uint32_t value) { Put(offset, &value, sizeof value); }
};

// The type decides, not the description: both PPP descriptions of Ethernet type are counted, while
// types 71, 23 and 24 are passed over. Records are packed without gaps, so the third list entry
// becomes record 1.
TEST_F(GetNameAndMACTest, CountsEveryEthernetAdapterAndFillsThemInOrder) {
  fake_.script.adapters.adapters = {
      Ethernet("Fast Ethernet NIC", 1),
      {.name = "wlan0", .description = "Wi-Fi", .type = 71, .mac = {9, 9, 9, 9, 9, 9}},
      Ethernet("WAN PPP Adaptor", 2),
      {.name = "ppp0", .description = "PPP link", .type = 23, .mac = {8, 8, 8, 8, 8, 8}},
      Ethernet("WAN Miniport PPPoE Adapter", 3),
      {.name = "lo", .description = "Loopback", .type = 24, .mac = {}},
  };
  EXPECT_EQ(Count(), 3);
  ASSERT_EQ(Fill(4), 3);
  for (size_t n = 0; n < 3; ++n) {
    SCOPED_TRACE(n);
    Bytes record = RecordBytes(n);
    EXPECT_EQ(Bytes(record.begin(), record.begin() + 6), (Bytes{2, 0, 0, 0, 0, uint8_t(n + 1)}));
    uint32_t ip;
    std::memcpy(&ip, record.data() + 8, sizeof ip);
    EXPECT_EQ(ip, 0x0A000000u + static_cast<uint32_t>(n + 1));
    EXPECT_STREQ(reinterpret_cast<const char*>(record.data()) + 300,
                 ("eth" + std::to_string(n + 1)).c_str());
  }
  EXPECT_EQ(RecordBytes(3), Bytes(kStride, kUntouched));  // beyond the count
  EXPECT_TRUE(fake_.log.messages.empty());
  EXPECT_TRUE(fake_.AllReleased());
}

TEST_F(GetNameAndMACTest, WritesOnlyTheFieldsAndBytesTheAdapterHas) {
  // The explicit length 22 keeps the bytes after the embedded NUL. With 200 more characters the
  // text overfills the 132-byte field, which then ends without a NUL.
  std::string description = std::string("Intel(R) Ethernet\0tail", 22) + std::string(200, 'D');
  std::string name = std::string(200, 'N');
  FakeAdapter adapter = {.name = name,
                         .description = description,
                         .mac = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55},
                         .addresses = {{"192.168.0.1", "255.255.255.0"},
                                       {"10.0.0.1", "255.0.0.0"},
                                       {"10.0.0.2", "255.255.0.0"},
                                       {"10.0.0.000000003", "255.255.255.128"},
                                       {"10.0.0.5", "255.255.255.252"}}};
  fake_.script.adapters.adapters = {adapter};
  ASSERT_EQ(Fill(1), 1);

  ExpectedRecord expected;
  expected.Put(0, adapter.mac.data(), 6);
  const uint32_t ips[] = {0xC0A80001, 0x0A000001, 0x0A000002, 0x0A000003};
  const uint32_t masks[] = {0xFFFFFF00, 0xFF000000, 0xFFFF0000, 0xFFFFFF80};
  for (size_t k = 0; k < 4; ++k) {
    // For k = 3 the words land at 20 and 36, so the masks end right where the description begins,
    // at 40.
    expected.PutWord(8 + 4 * k, ips[k]);
    expected.PutWord(24 + 4 * k, masks[k]);
  }
  expected.Put(40, description.data(), 132);  // the whole field, past its NUL
  expected.Put(300, name.data(), 132);
  EXPECT_EQ(RecordBytes(0), expected.bytes);
}

TEST_F(GetNameAndMACTest, OneUnnumberedEntryKeepsTheOtherSlots) {
  fake_.script.adapters.adapters = {{.name = "eth0",
                                     .description = "NIC",
                                     .mac = {1, 2, 3, 4, 5, 6},
                                     .addresses = {{"0.0.0.0", "0.0.0.0"}}}};
  ASSERT_EQ(Fill(1), 1);
  ExpectedRecord expected;
  expected.Put(0, "\x01\x02\x03\x04\x05\x06", 6);
  expected.PutWord(8, 0);
  expected.PutWord(24, 0);
  expected.Put(40, "NIC", 4);
  expected.Put(43, std::string(129, '\0').data(), 129);
  expected.Put(300, "eth0", 4);
  expected.Put(304, std::string(128, '\0').data(), 128);
  EXPECT_EQ(RecordBytes(0), expected.bytes);
}

TEST_F(GetNameAndMACTest, HardwareAddressLengthIsHonouredAndCappedAt8) {
  FakeAdapter shorter = Ethernet("NIC", 1);
  shorter.address_length = 3;
  FakeAdapter longer = Ethernet("NIC", 2);
  longer.mac = {1, 2, 3, 4, 5, 6, 7, 8};
  // The IP words start at offset 8, so a length of 1000 taken as it stands would overwrite them
  // and the fields behind.
  longer.address_length = 1000;
  fake_.script.adapters.adapters = {shorter, longer};
  ASSERT_EQ(Fill(2), 2);
  EXPECT_EQ(Bytes(raw_.begin(), raw_.begin() + 8),
            (Bytes{2, 0, 0, kUntouched, kUntouched, kUntouched, kUntouched, kUntouched}));
  EXPECT_EQ(Bytes(raw_.begin() + kStride, raw_.begin() + kStride + 8),
            (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
}

// The fake answers an empty list with VORNIX_ERROR_NO_DATA; that must still give result 1, with a
// count of 0.
TEST_F(GetNameAndMACTest, NoAdaptersCountsZeroSilently) {
  EXPECT_EQ(Count(), 0);
  EXPECT_EQ(Fill(1), 0);
  EXPECT_EQ(RecordBytes(0), Bytes(kStride, kUntouched));
  EXPECT_TRUE(fake_.log.messages.empty());
  EXPECT_TRUE(fake_.AllReleased());
}

}  // namespace
}  // namespace vornix
