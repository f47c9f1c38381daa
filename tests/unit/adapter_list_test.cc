// FetchAdapterList through its three users: every outcome, in reporting
// and quiet mode, and what each user then leaves in the caller's memory.
#include <gtest/gtest.h>

#include <cstring>

#include "adapter_cases.h"
#include "call_order.h"
#include "fake_platform.h"
#include "identity/average_mac.h"
#include "net/adapter_listing.h"
#include "net/local_mac.h"
#include "readable_messages.h"
#include "record_bytes.h"

namespace vornix {
namespace {

using testing::Bytes;
using testing::FakeAdapter;
using testing::FakePlatform;
using testing::kUntouched;
using testing::Readable;
using testing::Script;
using testing::ShownMessage;

// A machine with one plain Ethernet adapter; a user that reads the buffer
// after a failure would find it.
const FakeAdapter kEthernet = {.name = "{4D36E972}",
                               .description = "Fast Ethernet NIC",
                               .mac = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55},
                               .addresses = {{"10.0.0.1", "255.0.0.0"}}};

// One way for the adapter fetch to end without a usable list. arrange edits the fake platform's
// script, and the other fields say what the three users must then show and write.
struct Outcome {
  const char* name;
  void (*arrange)(Script&);
  const char* message;  // shown in reporting mode, as a person reads it; null: silent
  bool unavailable;     // the average source then writes nothing
};

// GoogleTest finds this by argument type and prints the case's name in failures, not the bytes of
// the struct.
void PrintTo(const Outcome& o, std::ostream* out) {
  *out << o.name;
}

// Each case changes one thing on a machine that otherwise works. In ListGrowsBeforeTheFetch an
// adapter appears after the size query, so the buffer is too small for the fetch, and the expected
// result is the fetch's failure message and no list.
const Outcome kOutcomes[] = {
    {"LibraryMissing", [](Script& s) { s.libraries.erase("iphlpapi.dll"); },
     "iphlpapi.dll动态库文件没找到！", true},
    {"EntryPointMissing",
     [](Script& s) { s.libraries["iphlpapi.dll"].entry_points.erase("GetAdaptersInfo"); },
     "加载函数GetAdaptersInfo()失败！", true},
    {"NoAdapters", [](Script& s) { s.adapters.adapters.clear(); }, nullptr, false},
    {"SizeQueryRefused", [](Script& s) { s.adapters.size_query_answer = 31; }, nullptr, false},
    {"SizeQueryInvalidParameter", [](Script& s) { s.adapters.size_query_answer = 87; }, nullptr,
     false},
    {"AllocationFails", [](Script& s) { s.failing_allocation = 1; }, "内存分配失败！", false},
    {"FetchRefused", [](Script& s) { s.adapters.fetch_answer = 31; },
     "调用函数GetAdaptersInfo()失败！", false},
    {"ListGrowsBeforeTheFetch",
     [](Script& s) { s.adapters.appearing_after_first_call = {kEthernet}; },
     "调用函数GetAdaptersInfo()失败！", false},
};

class AdapterListOutcomeTest : public ::testing::TestWithParam<Outcome> {
 protected:
  AdapterListOutcomeTest() {
    // Set before arrange runs, so that NoAdapters has a list to clear and the other cases fail
    // although an adapter is there.
    fake_.script.adapters.adapters = {kEthernet};
    GetParam().arrange(fake_.script);
  }
  // The average source never shows these; its test expects no messages in any case.
  std::vector<ShownMessage> ReportingMessages() const {
    if (GetParam().message == nullptr) return {};
    return {{GetParam().message, "错误", 0x10}};
  }
  void ExpectEverythingReleased() const {
    EXPECT_TRUE(fake_.AllReleased());
    EXPECT_EQ(fake_.log.loaded.size(), fake_.log.released.size());
    // The log counts a refused allocation too, and there is nothing to free for it: with
    // failing_allocation 1 the count is 1 - 1 = 0 frees.
    EXPECT_EQ(fake_.log.allocations.size() - (fake_.script.failing_allocation != 0 ? 1 : 0),
              static_cast<size_t>(fake_.log.frees));
  }

  FakePlatform fake_;
};

TEST_P(AdapterListOutcomeTest, GetIPMACAnswers0WithTheMacUntouched) {
  // Two bytes more than a MAC address, so a write past the sixth byte would show as well.
  Bytes mac(8, kUntouched);
  EXPECT_EQ(GetIPMAC(fake_.platform(), 0, mac.data()), 0);
  EXPECT_EQ(mac, Bytes(8, kUntouched));
  EXPECT_EQ(Readable(fake_.log.messages), ReportingMessages());
  ExpectEverythingReleased();
}

TEST_P(AdapterListOutcomeTest, GetNameAndMACCounts0AndAnswers1) {
  NameAndMACRecord records[2];
  std::memset(records, kUntouched, sizeof records);
  // Any value but 0 would do: it shows that the call sets the count itself even when it fails.
  int32_t count = 77;
  EXPECT_EQ(GetNameAndMAC(fake_.platform(), records, &count), 1);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(testing::BytesOf(records), Bytes(sizeof records, kUntouched));
  EXPECT_EQ(Readable(fake_.log.messages), ReportingMessages());
  ExpectEverythingReleased();
}

// A null record pointer asks only for the number of adapters. It must end as the call with records
// does, messages included.
TEST_P(AdapterListOutcomeTest, CountingCallCounts0AndAnswers1) {
  int32_t count = 77;
  EXPECT_EQ(GetNameAndMAC(fake_.platform(), nullptr, &count), 1);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(Readable(fake_.log.messages), ReportingMessages());
  ExpectEverythingReleased();
}

TEST_P(AdapterListOutcomeTest, AverageIsSilentAndWritesZerosOrNothing) {
  Bytes out(8, kUntouched);
  EXPECT_EQ(GetAverageMAC(fake_.platform(), out.data()), 0);
  Bytes expected(8, kUntouched);
  // Without the library or its entry point all eight bytes stay as they were. In the other cases
  // the six address bytes become 0 and the last two stay untouched.
  if (!GetParam().unavailable) std::fill(expected.begin(), expected.begin() + 6, 0);
  EXPECT_EQ(out, expected);
  EXPECT_TRUE(fake_.log.messages.empty());
  ExpectEverythingReleased();
}

INSTANTIATE_TEST_SUITE_P(Outcomes, AdapterListOutcomeTest, ::testing::ValuesIn(kOutcomes),
                         testing::CaseName());

// The size protocol: a query without a buffer and with the size 0, exactly
// the reported size allocated, the fetch into it, then everything given back.
TEST(AdapterListProtocolTest, QueriesAllocatesTheReportedSizeFetchesAndReleases) {
  // Quiet mode is reached through GetAverageMAC and reporting mode through GetIPMAC; both must
  // make the same platform calls.
  for (bool quiet : {false, true}) {
    FakePlatform fake;
    // Two adapters make the list longer than one record, so allocating room for just one would
    // fail the size check.
    fake.script.adapters.adapters = {kEthernet, kEthernet};
    uint32_t size = testing::AdapterListSize(fake.script.adapters.adapters);
    Bytes out(8, kUntouched);
    EXPECT_EQ(quiet ? GetAverageMAC(fake.platform(), out.data())
                    : GetIPMAC(fake.platform(), 0x0A000001, out.data()),
              1);
    const std::vector<std::string>& calls = fake.log.calls;
    // The calls that give things back are left out of this exact sequence and checked below, each
    // on its own. The buffer and the library must both outlast the fetch, but may be given back in
    // either order.
    EXPECT_EQ(testing::WithoutGiveBacks(calls),
              (std::vector<std::string>{"load iphlpapi.dll", "resolve GetAdaptersInfo",
                                        "GetAdaptersInfo query", "allocate " + std::to_string(size),
                                        "GetAdaptersInfo fetch"}));
    EXPECT_TRUE(testing::GivenBackOnceAfter(calls, "free", {"GetAdaptersInfo fetch"}));
    EXPECT_TRUE(
        testing::GivenBackOnceAfter(calls, "release iphlpapi.dll", {"GetAdaptersInfo fetch"}));
    // Two calls in all: the first with size 0 and no buffer, the second with the reported size and
    // a buffer.
    EXPECT_EQ(fake.log.adapters_info_sizes, (std::vector<uint32_t>{0, size}));
    EXPECT_EQ(fake.log.adapters_info_buffers, (std::vector<bool>{false, true}));
    EXPECT_TRUE(fake.AllReleased());
  }
}

}  // namespace
}  // namespace vornix
