/*
 * Checks GetAverageMAC against a table of adapter lists, each with the six bytes and the result it
 * must give. Result 1 means that at least one Ethernet adapter went into a byte-by-byte average.
 * Result 0 means that none did, and the bytes are then the MAC of a "PPP Adaptor", or zeros if
 * there is none. One parameterized test runs all the cases on the inherited fake_ and also checks
 * that the call is silent and releases its library.
 */
#include "identity/average_mac.h"

#include <gtest/gtest.h>

#include "adapter_cases.h"
#include "fake_platform.h"
#include "record_bytes.h"

namespace vornix {
namespace {

using testing::Bytes;
using testing::FakeAdapter;
using testing::kUntouched;
using testing::WithAddressLength;

constexpr uint32_t kPpp = 23;
constexpr uint32_t kWireless = 71;

FakeAdapter Adapter(std::string description, Bytes mac, uint32_t type = 6) {
  return {.name = "adapter",
          .description = std::move(description),
          .type = type,
          .mac = std::move(mac),
          .addresses = {{"10.0.0.1", "255.0.0.0"}}};
}

struct AverageCase {
  const char* name;
  std::vector<FakeAdapter> adapters;
  Bytes out;
  int result;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in failures
// instead of a dump of the struct.
void PrintTo(const AverageCase& c, std::ostream* out) {
  *out << c.name;
}

class AverageMacTest : public testing::AdapterCaseTest<AverageCase> {};

TEST_P(AverageMacTest, WritesSixBytesSilently) {
  // Two bytes more than a MAC, so that a write past the sixth byte is caught.
  Bytes out(8, kUntouched);
  EXPECT_EQ(GetAverageMAC(fake_.platform(), out.data()), GetParam().result);
  Bytes expected = GetParam().out;
  expected.insert(expected.end(), {kUntouched, kUntouched});
  EXPECT_EQ(out, expected);
  EXPECT_TRUE(fake_.log.messages.empty());
  EXPECT_TRUE(fake_.AllReleased());
  EXPECT_EQ(fake_.log.released, std::vector<std::string>{"iphlpapi.dll"});
}

const Bytes kMacA = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
// Differs from kMacA by 2 in the last byte alone, so their average is exact: (0x55 + 0x57) / 2 =
// 0x56.
const Bytes kMacB = {0x00, 0x11, 0x22, 0x33, 0x44, 0x57};
const Bytes kPppMac = {0x02, 0x50, 0xF2, 0x00, 0x00, 0x01};
const Bytes kOtherPppMac = {0x02, 0x50, 0xF2, 0x00, 0x00, 0x02};
// The parentheses matter: Bytes{6, 0} would be the two bytes 6 and 0.
const Bytes kZeros(6, 0);

// The count picks the side of the 16-bit limit: 257 × 255 = 65535 still fits and averages to 255,
// while one adapter more wraps.
std::vector<FakeAdapter> ManyFF(int n) {
  return std::vector<FakeAdapter>(n, Adapter("NIC", {0, 0, 0, 0, 0, 0xFF}));
}

// Each byte is summed and divided on its own, with no carry between bytes: 0xFF and 0x00 give 255
// / 2 = 127, or 0x7F. Description tests come first: a "PPP Adaptor" is kept as the fallback
// whatever its type here, and a "PPPoE Adapter" is left out altogether. When a description holds
// both texts, the fallback rule wins. The address length limits what is added, not the divisor,
// which is the number of adapters averaged.
INSTANTIATE_TEST_SUITE_P(
    Cases, AverageMacTest,
    ::testing::Values(
        AverageCase{"TwoAdapters",
                    {Adapter("NIC", kMacA), Adapter("NIC", kMacB)},
                    {0x00, 0x11, 0x22, 0x33, 0x44, 0x56},
                    1},
        AverageCase{"RemainderDropped",
                    {Adapter("NIC", {0, 0, 0, 0, 0, 0xFF}), Adapter("NIC", {0, 0, 0, 0, 0, 0x00})},
                    {0, 0, 0, 0, 0, 0x7F},
                    1},
        // 258 × 0xFF wraps the 16-bit sum to 254, which averages to 0.
        AverageCase{"SumsWrapAt65536", ManyFF(258), {0, 0, 0, 0, 0, 0}, 1},
        AverageCase{"SumsBelowTheWrap", ManyFF(257), {0, 0, 0, 0, 0, 0xFF}, 1},
        AverageCase{"PppAdaptorOfEthernetType", {Adapter("WAN PPP Adaptor", kPppMac)}, kPppMac, 0},
        AverageCase{"PppAdaptorOfPppType", {Adapter("PPP Adaptor", kPppMac, kPpp)}, kPppMac, 0},
        AverageCase{
            "LastPppAdaptorWins",
            {Adapter("PPP Adaptor", kPppMac, kPpp), Adapter("PPP Adaptor #2", kOtherPppMac)},
            kOtherPppMac,
            0},
        AverageCase{"EthernetBeatsTheFallback",
                    {Adapter("PPP Adaptor", kPppMac), Adapter("NIC", kMacA)},
                    kMacA,
                    1},
        AverageCase{"PppAdaptorWinsOverPppoeInOneDescription",
                    {Adapter("PPP Adaptor over PPPoE Adapter", kPppMac)},
                    kPppMac,
                    0},
        AverageCase{"PppoeOnly", {Adapter("WAN Miniport PPPoE Adapter", kMacA)}, kZeros, 0},
        AverageCase{
            "PppoeLeftOutOfTheAverage",
            {Adapter("PPPoE Adapter", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), Adapter("NIC", kMacA)},
            kMacA,
            1},
        AverageCase{"PppTestIsCaseSensitive", {Adapter("ppp adaptor", kMacA)}, kMacA, 1},
        AverageCase{"OtherTypesIgnored",
                    {Adapter("Wi-Fi", kMacA, kWireless), Adapter("PPP link", kMacB, kPpp)},
                    kZeros,
                    0},
        // Only the first AddressLength bytes are added; the rest sum to 0.
        AverageCase{"ShortAddress",
                    {WithAddressLength(Adapter("NIC", {0x11, 0x22, 0x33, 0x44, 0x55, 0x66}), 4)},
                    {0x11, 0x22, 0x33, 0x44, 0x00, 0x00},
                    1},
        // An AddressLength beyond the 8-byte Address is read as 8.
        AverageCase{"AddressLengthAbove8",
                    {WithAddressLength(Adapter("NIC", {1, 2, 3, 4, 5, 6, 7, 8}), 40),
                     Adapter("NIC", {3, 4, 5, 6, 7, 8})},
                    {2, 3, 4, 5, 6, 7},
                    1}),
    testing::CaseName());

}  // namespace
}  // namespace vornix
