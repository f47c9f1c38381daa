#include "net/local_mac.h"

#include <gtest/gtest.h>

#include "adapter_cases.h"
#include "fake_platform.h"
#include "record_bytes.h"

namespace vornix {
namespace {

using testing::Bytes;
using testing::FakeAdapter;
using testing::FakeAddress;
using testing::kUntouched;
using testing::WithAddressLength;
using testing::WithMac;

// Types that must not be picked for address 0 unless an address entry itself equals 0. The tun
// cases use kOther.
constexpr uint32_t kWireless = 71;
constexpr uint32_t kLoopback = 24;
constexpr uint32_t kOther = 1;

// Builds an adapter whose hardware address is 02 00 00 00 00 followed by last_mac_byte. The
// default type is the one that can be picked for address 0.
FakeAdapter Adapter(std::string description, uint8_t last_mac_byte,
                    std::vector<FakeAddress> addresses, uint32_t type = 6) {
  return {.name = "adapter",
          .description = std::move(description),
          .type = type,
          .mac = {0x02, 0x00, 0x00, 0x00, 0x00, last_mac_byte},
          .addresses = std::move(addresses)};
}

struct LookupCase {
  const char* name;
  std::vector<FakeAdapter> adapters;
  uint32_t address;
  int result;
  Bytes mac;  // the written bytes; the rest of the 16-byte buffer is untouched
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of a dump
// of its bytes.
void PrintTo(const LookupCase& c, std::ostream* out) {
  *out << c.name;
}

class GetIPMACTest : public testing::AdapterCaseTest<LookupCase> {};

TEST_P(GetIPMACTest, FindsTheAdapter) {
  // Sixteen marked bytes, twice the 8-byte address field, so that a write beyond the field shows
  // up in the comparison.
  Bytes mac(16, kUntouched);
  EXPECT_EQ(GetIPMAC(fake_.platform(), GetParam().address, mac.data()), GetParam().result);
  Bytes expected = GetParam().mac;
  // Pads the expectation with the marker: a case with 4 expected bytes also demands that the other
  // 12 still hold it.
  expected.resize(16, kUntouched);
  EXPECT_EQ(mac, expected);
  // A lookup without a match is an ordinary outcome and must stay silent, so this holds for cases
  // with result 0 too.
  EXPECT_TRUE(fake_.log.messages.empty());
  EXPECT_TRUE(fake_.AllReleased());
  // AllReleased alone would also pass if the library had never been loaded; the log shows one load
  // that was given back.
  EXPECT_EQ(fake_.log.released, std::vector<std::string>{"iphlpapi.dll"});
}

// The entry of an adapter without an IPv4 address. Its text parses to 0 and so equals the address
// 0.
const FakeAddress kNone = {"0.0.0.0", "0.0.0.0"};

// For address 0, a description containing "PPP Adaptor" rules an adapter out, but "PPPoE Adapter"
// and "ppp adaptor" do not. The boundary texts are sized to fill their fields: 121 x's plus the 11
// characters of "PPP Adaptor" make 132, and "10.0.0.000000001" has 16, so neither leaves a NUL.
// The 15 passed with "NIC\0PPP Adaptor" keeps the part behind the NUL in the string. A reported
// address length of 4 copies 4 bytes, 64 is held to 8, and 0 makes the adapter no match at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, GetIPMACTest,
    ::testing::Values(
        LookupCase{"SecondAddressEntry",
                   {Adapter("NIC", 1, {{"10.0.0.1", "255.0.0.0"}}),
                    Adapter("NIC", 2,
                            {{"192.168.0.1", "255.255.255.0"}, {"192.168.0.2", "255.255.255.0"}})},
                   0xC0A80002,
                   1,
                   {0x02, 0, 0, 0, 0, 2}},
        LookupCase{"FirstMatchWins",
                   {Adapter("NIC", 1, {{"10.0.0.1", "255.0.0.0"}}),
                    Adapter("NIC", 2, {{"10.0.0.1", "255.0.0.0"}})},
                   0x0A000001,
                   1,
                   {0x02, 0, 0, 0, 0, 1}},
        LookupCase{"PppAdaptorFoundByExactAddress",
                   {Adapter("WAN PPP Adaptor", 3, {{"10.64.0.7", "255.255.255.255"}})},
                   0x0A400007,
                   1,
                   {0x02, 0, 0, 0, 0, 3}},
        LookupCase{"PppAdaptorNeverPickedFor0",
                   {Adapter("WAN PPP Adaptor", 3, {{"10.64.0.7", "255.255.255.255"}})},
                   0,
                   0,
                   {}},
        LookupCase{"FirstPlainEthernetFor0",
                   {Adapter("PPP Adaptor", 1, {{"10.64.0.7", "255.255.255.255"}}),
                    Adapter("Fast Ethernet NIC", 2, {{"192.168.0.5", "255.255.255.0"}})},
                   0,
                   1,
                   {0x02, 0, 0, 0, 0, 2}},
        LookupCase{"OtherTypesNotPickedFor0",
                   {Adapter("Wi-Fi", 1, {{"10.0.0.1", "255.0.0.0"}}, kWireless),
                    Adapter("Loopback", 2, {{"127.0.0.1", "255.0.0.0"}}, kLoopback)},
                   0,
                   0,
                   {}},
        // Equality is tested first: "0.0.0.0" equals the address 0 on any adapter.
        LookupCase{"UnnumberedEntryMatches0OnAnyType",
                   {Adapter("Wi-Fi", 1, {kNone}, kWireless),
                    Adapter("NIC", 2, {{"10.0.0.1", "255.0.0.0"}})},
                   0,
                   1,
                   {0x02, 0, 0, 0, 0, 1}},
        LookupCase{
            "UnnumberedEntryMatches0OnAPppAdaptor",
            {Adapter("PPP Adaptor", 1, {kNone}), Adapter("NIC", 2, {{"10.0.0.1", "255.0.0.0"}})},
            0,
            1,
            {0x02, 0, 0, 0, 0, 1}},
        LookupCase{"PppoeAdapterEligibleFor0",
                   {Adapter("WAN Miniport PPPoE Adapter", 4, {{"10.0.0.1", "255.0.0.0"}})},
                   0,
                   1,
                   {0x02, 0, 0, 0, 0, 4}},
        LookupCase{"PppTestIsCaseSensitive",
                   {Adapter("ppp adaptor", 5, {{"10.0.0.1", "255.0.0.0"}})},
                   0,
                   1,
                   {0x02, 0, 0, 0, 0, 5}},
        LookupCase{"DescriptionReadUpToItsNul",
                   {Adapter(std::string("NIC\0PPP Adaptor", 15), 6, {{"10.0.0.1", "255.0.0.0"}})},
                   0,
                   1,
                   {0x02, 0, 0, 0, 0, 6}},
        // A Description filling all 132 bytes without a NUL is read to its end.
        LookupCase{"PppAdaptorEndingAFullField",
                   {Adapter(std::string(121, 'x') + "PPP Adaptor", 1, {{"10.0.0.1", "255.0.0.0"}}),
                    Adapter("NIC", 2, {{"10.0.0.2", "255.0.0.0"}})},
                   0,
                   1,
                   {0x02, 0, 0, 0, 0, 2}},
        LookupCase{"AddressNobodyCarries",
                   {Adapter("NIC", 1, {{"10.0.0.1", "255.0.0.0"}})},
                   0x0A000002,
                   0,
                   {}},
        LookupCase{"AddressTextFillingItsField",
                   {Adapter("NIC", 7, {{"10.0.0.000000001", "255.255.255.0"}})},
                   0x0A000001,
                   1,
                   {0x02, 0, 0, 0, 0, 7}},
        LookupCase{"ShortHardwareAddress",
                   {WithAddressLength(Adapter("NIC", 8, {{"10.0.0.1", "255.0.0.0"}}), 4)},
                   0x0A000001,
                   1,
                   {0x02, 0, 0, 0}},
        // A tun link (no hardware address, no IPv4 address) before the
        // Ethernet adapter: its "0.0.0.0" entry is no match, the walk goes on.
        LookupCase{"NoHardwareAddressIsNoMatchFor0",
                   {WithAddressLength(Adapter("tun0", 1, {kNone}, kOther), 0),
                    Adapter("NIC", 2, {{"10.0.0.1", "255.0.0.0"}})},
                   0,
                   1,
                   {0x02, 0, 0, 0, 0, 2}},
        LookupCase{
            "NoHardwareAddressIsNoMatchForItsAddress",
            {WithAddressLength(Adapter("tun0", 1, {{"10.8.0.1", "255.255.255.0"}}, kOther), 0)},
            0x0A080001,
            0,
            {}},
        LookupCase{"AddressLengthAbove8",
                   {WithAddressLength(WithMac(Adapter("NIC", 9, {{"10.0.0.1", "255.0.0.0"}}),
                                              {1, 2, 3, 4, 5, 6, 7, 8}),
                                      64)},
                   0x0A000001,
                   1,
                   {1, 2, 3, 4, 5, 6, 7, 8}}),
    testing::CaseName());

}  // namespace
}  // namespace vornix
