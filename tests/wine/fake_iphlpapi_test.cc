// The network exports of the real module through a stand-in iphlpapi.dll
// in the system directory of this program's Wine prefix: answers that
// Wine's own library cannot give (a resolved ARP request, a scripted adapter
// list in the system's 640-byte records), byte for byte, and the release of
// the library, loaded once and unloaded once, also when a fault passes.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "VornixDllFun.h"
#include "core/messages.h"
#include "fake_iphlpapi_script.h"
#include "gtest/gtest.h"
#include "loaded_image.h"
#include "message_box_spy.h"
#include "process_environment.h"
#include "seh_host.h"

namespace vornix::wine_test {
namespace {

// Differs from both zero and kTextFill, so a byte left alone, a cleared byte and a copied fill
// byte can be told apart.
constexpr unsigned char kUntouched = 0xEE;

// [PPP Ethernet, wireless, Ethernet with five addresses, Ethernet with a
// description that fills its field and a name longer than what is copied].
const std::string kLongDescription(131, 'D');
// 200 characters fit the system's 260-byte name field but not the 132 bytes a listing record
// keeps, so the expected copy has no NUL.
const std::string kLongName(200, 'N');
// The last MAC byte numbers the adapters 1 to 4, which is how the tests tell whose address came
// back. Type 6 is Ethernet and 71 wireless; the PPP adapter is type 6 too, so its type alone does
// not set it apart.
const std::string kAdapters =
    "6|02-56-58-00-00-01|PPP Adaptor|{PPP}|10.1.0.1/255.255.0.0;"
    "71|02-56-58-00-00-02|Wireless|{WIFI}|10.2.0.1/255.255.255.0;"
    "6|02-56-58-00-00-03|Fast Ethernet NIC|{NIC-A}|10.3.0.1/255.255.255.0 10.3.1.1/255.255.0.0 "
    "10.3.2.1/255.0.0.0 10.3.3.1/255.255.255.128 10.3.4.1/255.255.255.252;"
    "6|02-56-58-00-00-04|" +
    kLongDescription + "|" + kLongName + "|0.0.0.0/0.0.0.0";

// Wine's ntdll.dll exports wine_get_version, and Windows' own does not.
bool RunningUnderWine() {
  HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// True when the system directory's iphlpapi.dll is the stand-in.
bool SystemLibraryIsTheStandIn() {
  // The search flag limits the lookup to the system directory, so a copy beside the program cannot
  // answer for it.
  HMODULE library = LoadLibraryExA("iphlpapi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (library == nullptr) return false;
  bool stand_in = GetProcAddress(library, kMarkerExport) != nullptr;
  FreeLibrary(library);
  return stand_in;
}

std::string Events() {
  return EnvironmentText(kEventsVariable);
}

// The stand-in's log: attached, the calls, then detached when asked.
std::string Loaded(const char* calls, bool detached) {
  // "GG" gives "AGGD" once the library is unloaded, and "AGG" while a reference is still held.
  std::string events = "A";
  events += calls;
  if (detached) events += 'D';
  return events;
}

// Cases are named by their name field, in test names and in messages.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& param) {
  return param.param.name;
}
// Without this overload googletest would print a case as raw bytes, pointers included. The
// constraint limits it to types that have a name field.
template <typename Case>
requires requires(const Case& c) {
  c.name;
}
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

// Loads the module afresh for each test, with an empty script and an empty event log, and records
// the message boxes it shows. Tests set the script variables first, call an export, then compare
// the output, the log and the messages.
class FakeIphlpapi : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!RunningUnderWine()) GTEST_SKIP() << "needs the Wine prefix the build sets up";
    for (const char* variable :
         {kAdaptersVariable, kArpVariable, kArpSeenVariable, kFetchResultVariable}) {
      SetEnvironmentText(variable, "");
    }
    ASSERT_TRUE(SystemLibraryIsTheStandIn())
        << "the prefix's system iphlpapi.dll is not the stand-in (the copy and the "
           "per-program override the build installs)";
    // A reference left over here would keep the library loaded, and the calls under test would
    // then log neither 'A' nor 'D'.
    ASSERT_EQ(GetModuleHandleA("iphlpapi.dll"), nullptr) << "the test program holds IP Helper";
    SetEnvironmentText(kEventsVariable, "");
    module_ = LoadLibraryA(ModuleFile());
    ASSERT_NE(module_, nullptr) << ModuleFile();
    spy_ = std::make_unique<MessageBoxSpy>(module_);
    ASSERT_TRUE(spy_->installed());
  }
  // Runs after a skipped or failed SetUp as well, hence the null test. The spy goes first, while
  // the module it was created for is still loaded.
  void TearDown() override {
    spy_.reset();
    if (module_ != nullptr) FreeLibrary(module_);
  }
  // The module under test, beside the test program.
  virtual const char* ModuleFile() const { return "VornixDllFun.dll"; }
  template <typename Function>
  Function Export(const char* name) {
    return ExportOf<Function>(module_, name);
  }
  const std::vector<ShownMessage>& Shown() const { return spy_->shown(); }

  HMODULE module_ = nullptr;
  std::unique_ptr<MessageBoxSpy> spy_;
};

// ---- GetReMoteIPMAC ------------------------------------------------------

struct ArpCase {
  const char* name;
  // The reported length and the number of MAC bytes are set separately, as "result length mac".
  const char* script;  // kArpVariable; null: unset
  int result;
  unsigned char mac[6];
};

// The short answer expects zeros, not 0xEE, in the last two bytes: a success writes six bytes
// whatever length was reported. The failure case supplies a full MAC that must not reach the
// caller.
const ArpCase kArpCases[] = {
    {"Resolved", "0 6 02-56-58-00-00-02", 1, {0x02, 0x56, 0x58, 0x00, 0x00, 0x02}},
    {"ShortAnswerLeavesZeros", "0 4 02-56-58-07", 1, {0x02, 0x56, 0x58, 0x07, 0x00, 0x00}},
    {"FailureIgnoresWhatWasWritten",
     "67 6 aa-bb-cc-dd-ee-ff",
     0,
     {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
    {"Unanswered", nullptr, 0, {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
};

class RemoteMacThroughStandIn : public FakeIphlpapi,
                                public ::testing::WithParamInterface<ArpCase> {};

TEST_P(RemoteMacThroughStandIn, CopiesSixBytesOnSuccessOnlyAndShowsNothing) {
  const ArpCase& arp = GetParam();
  if (arp.script != nullptr) SetEnvironmentText(kArpVariable, arp.script);
  // Two bytes more than a MAC, to catch a write past the sixth.
  unsigned char mac[8];
  std::memset(mac, kUntouched, sizeof mac);
  const unsigned char address[4] = {192, 168, 0, 1};  // in memory order
  // Copied byte by byte, the address keeps its memory order. On a little-endian machine the number
  // is 0x0100A8C0, the value expected back from the log below.
  uint32_t network_order;
  std::memcpy(&network_order, address, sizeof network_order);

  EXPECT_EQ(Export<decltype(&GetReMoteIPMAC)>("GetReMoteIPMAC")(network_order, mac), arp.result);
  EXPECT_EQ(std::vector<unsigned char>(mac, mac + 6),
            std::vector<unsigned char>(arp.mac, arp.mac + 6));
  EXPECT_EQ(mac[6], kUntouched);
  EXPECT_EQ(mac[7], kUntouched);
  EXPECT_EQ(EnvironmentText(kArpSeenVariable), "0100a8c0 0 6");  // unchanged, source 0, room 6
  EXPECT_EQ(Events(), "ASD");
  EXPECT_EQ(GetModuleHandleA("iphlpapi.dll"), nullptr);
  EXPECT_TRUE(Shown().empty());
}

INSTANTIATE_TEST_SUITE_P(Answers, RemoteMacThroughStandIn, ::testing::ValuesIn(kArpCases),
                         CaseName<ArpCase>);

// ---- GetIPMAC --------------------------------------------------------------

struct LocalCase {
  const char* name;
  uint32_t address;
  // Also decides the expected return value: 1 for a nonzero number, 0 otherwise.
  int adapter;  // the last byte of the expected MAC; 0: not found
};

const LocalCase kLocalCases[] = {
    {"ZeroPicksThePlainEthernetAdapter", 0, 3},
    {"SecondEntry", 0x0A030101, 3},
    {"FifthEntry", 0x0A030401, 3},
    {"PppAdapterByExactAddress", 0x0A010001, 1},
    {"WirelessAdapterByExactAddress", 0x0A020001, 2},
    {"NobodysAddress", 0x0A090909, 0},
};

class LocalMacThroughStandIn : public FakeIphlpapi,
                               public ::testing::WithParamInterface<LocalCase> {};

TEST_P(LocalMacThroughStandIn, CopiesTheMatchingAdaptersAddressLength) {
  const LocalCase& local = GetParam();
  SetEnvironmentText(kAdaptersVariable, kAdapters);
  unsigned char mac[8];
  std::memset(mac, kUntouched, sizeof mac);

  EXPECT_EQ(Export<decltype(&GetIPMAC)>("GetIPMAC")(local.address, mac), local.adapter != 0);
  // Starts as the untouched buffer, which is the whole expectation when no adapter matches. On a
  // match six bytes change and the two behind them stay 0xEE.
  std::vector<unsigned char> expected(8, kUntouched);
  if (local.adapter != 0) {
    expected = {0x02,       0x56,      0x58, 0x00, 0x00, static_cast<unsigned char>(local.adapter),
                kUntouched, kUntouched};
  }
  EXPECT_EQ(std::vector<unsigned char>(mac, mac + 8), expected);
  EXPECT_EQ(Events(), "AGGD");  // size query, fetch; loaded and released once
  EXPECT_TRUE(Shown().empty());
}

INSTANTIATE_TEST_SUITE_P(Addresses, LocalMacThroughStandIn, ::testing::ValuesIn(kLocalCases),
                         CaseName<LocalCase>);

// An empty list is a plain "not found" for GetIPMAC but a success with count 0 for GetNameAndMAC.
// Neither export goes on to a fetch, so each logs a single 'G'.
TEST_F(FakeIphlpapi, NoAdaptersIsSilentForBothExports) {
  unsigned char mac[8];
  std::memset(mac, kUntouched, sizeof mac);
  EXPECT_EQ(Export<decltype(&GetIPMAC)>("GetIPMAC")(0, mac), 0);
  for (unsigned char byte : mac) EXPECT_EQ(byte, kUntouched);
  // Starts at -1 so that the 0 must have been written by the call.
  int32_t count = -1;
  EXPECT_EQ(Export<decltype(&GetNameAndMAC)>("GetNameAndMAC")(nullptr, &count), 1);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(Events(), "AGDAGD");  // the size query answered 232 each time
  EXPECT_TRUE(Shown().empty());
}

TEST_F(FakeIphlpapi, FailedFetchShowsOneMessageAndReleases) {
  SetEnvironmentText(kAdaptersVariable, kAdapters);
  // The size query still succeeds, so the log holds both calls and the failure comes from the
  // second.
  SetEnvironmentText(kFetchResultVariable, "31");
  unsigned char mac[8];
  std::memset(mac, kUntouched, sizeof mac);
  EXPECT_EQ(Export<decltype(&GetIPMAC)>("GetIPMAC")(0, mac), 0);
  for (unsigned char byte : mac) EXPECT_EQ(byte, kUntouched);
  const ShownMessage expected{messages::kCallGetAdaptersInfo, messages::kCaptionError,
                              MB_ICONERROR};
  EXPECT_EQ(Shown(), std::vector<ShownMessage>{expected});
  EXPECT_EQ(Events(), "AGGD");
}

// ---- GetNameAndMAC ---------------------------------------------------------

// A text field as the stand-in fills it: the text, a NUL, then the fill.
std::vector<char> TextField(const std::string& text, size_t width) {
  std::vector<char> field(width, static_cast<char>(kTextFill));
  std::copy_n(text.begin(), std::min(text.size(), width - 1), field.begin());
  field[std::min(text.size(), width - 1)] = '\0';
  return field;
}

struct Address {
  uint32_t ip, mask;
};

// What a record filled from one of the scripted adapters must hold, the
// rest of it as the caller left it.
NameAndMACRecord ExpectedRecord(unsigned char last_mac_byte, const std::vector<Address>& addresses,
                                const std::string& description, const std::string& name) {
  // Starting from 0xEE makes address slots without a scripted address, and any padding, part of
  // the comparison: they must come back unwritten.
  NameAndMACRecord record;
  std::memset(&record, kUntouched, sizeof record);
  const unsigned char mac[6] = {0x02, 0x56, 0x58, 0x00, 0x00, last_mac_byte};
  std::memcpy(record.mac, mac, sizeof mac);
  // A record has room for four addresses; the fifth of adapter 3 must be dropped without
  // disturbing what follows.
  for (size_t k = 0; k < addresses.size() && k < 4; ++k) {
    record.ip[k] = addresses[k].ip;
    record.mask[k] = addresses[k].mask;
  }
  // Both texts are compared as raw field copies, fill bytes included. The name is built at its
  // full 260 bytes and then cut to 132, so a long one ends without a NUL.
  std::memcpy(record.description, TextField(description, 132).data(), 132);
  std::memcpy(record.name, TextField(name, 260).data(), 132);
  return record;
}

// The offset of the first differing byte, or -1.
int FirstDifference(const NameAndMACRecord& a, const NameAndMACRecord& b) {
  auto* x = reinterpret_cast<const unsigned char*>(&a);
  auto* y = reinterpret_cast<const unsigned char*>(&b);
  for (size_t i = 0; i < sizeof a; ++i) {
    if (x[i] != y[i]) return static_cast<int>(i);
  }
  return -1;
}

// Uses the export as a host would: a null buffer to learn the count, then a second call to fill
// the records. Both must report three, since the wireless adapter is left out.
TEST_F(FakeIphlpapi, ListingCountsAndFillsTheEthernetAdaptersByteForByte) {
  SetEnvironmentText(kAdaptersVariable, kAdapters);
  auto list = Export<decltype(&GetNameAndMAC)>("GetNameAndMAC");
  int32_t count = -1;
  ASSERT_EQ(list(nullptr, &count), 1);
  ASSERT_EQ(count, 3);
  // One record more than the count, as a guard against writing past the third.
  std::vector<NameAndMACRecord> records(4);
  std::memset(records.data(), kUntouched, records.size() * sizeof records[0]);
  int32_t filled = -1;
  ASSERT_EQ(list(records.data(), &filled), 1);
  ASSERT_EQ(filled, 3);

  const NameAndMACRecord expected[3] = {
      ExpectedRecord(1, {{0x0A010001, 0xFFFF0000}}, "PPP Adaptor", "{PPP}"),
      ExpectedRecord(3,
                     {{0x0A030001, 0xFFFFFF00},
                      {0x0A030101, 0xFFFF0000},
                      {0x0A030201, 0xFF000000},
                      {0x0A030301, 0xFFFFFF80}},
                     "Fast Ethernet NIC", "{NIC-A}"),
      ExpectedRecord(4, {{0, 0}}, kLongDescription, kLongName),
  };
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(FirstDifference(records[i], expected[i]), -1) << "record " << i;
  }
  NameAndMACRecord untouched;
  std::memset(&untouched, kUntouched, sizeof untouched);
  EXPECT_EQ(FirstDifference(records[3], untouched), -1) << "beyond the count";
  // The two calls share nothing: each loads the library, asks for the size, fetches and releases.
  EXPECT_EQ(Events(), "AGGDAGGD");
  EXPECT_TRUE(Shown().empty());
}

// ---- Release on fault --------------------------------------------------------

struct FaultCase {
  const char* name;
  void (*call)(HMODULE module, void* bad);
  const char* calls;  // the stand-in's entry points the call reaches
};

void RemoteIntoBadBuffer(HMODULE module, void* bad) {
  SetEnvironmentText(kArpVariable, "0 6 02-56-58-00-00-02");
  ExportOf<decltype(&GetReMoteIPMAC)>(module, "GetReMoteIPMAC")(0x0100007F,
                                                                static_cast<unsigned char*>(bad));
}

// Address 0 matches an adapter of the scripted list, so the call gets as far as copying the MAC.
void LocalIntoBadBuffer(HMODULE module, void* bad) {
  ExportOf<decltype(&GetIPMAC)>(module, "GetIPMAC")(0, static_cast<unsigned char*>(bad));
}

// The count is a valid variable, leaving the records pointer as the one that can fault.
void ListIntoBadRecords(HMODULE module, void* bad) {
  int32_t count = 0;
  ExportOf<decltype(&GetNameAndMAC)>(module, "GetNameAndMAC")(static_cast<NameAndMACRecord*>(bad),
                                                              &count);
}

// With null records the count is the one output, so the fault comes from storing it.
void CountIntoBadCount(HMODULE module, void* bad) {
  ExportOf<decltype(&GetNameAndMAC)>(module, "GetNameAndMAC")(nullptr, static_cast<int32_t*>(bad));
}

// The listed calls have all been made before the output is touched, so the library is loaded and
// must be released when the fault strikes.
const FaultCase kFaultCases[] = {
    {"GetReMoteIPMAC", &RemoteIntoBadBuffer, "S"},
    {"GetIPMAC", &LocalIntoBadBuffer, "GG"},
    {"GetNameAndMACRecords", &ListIntoBadRecords, "GG"},
    {"GetNameAndMACCount", &CountIntoBadCount, "GG"},
};

struct FaultingCall {
  HMODULE module;
  const FaultCase* fault;
};

// Matches the one-argument callback RunCatchingFaults takes, unpacking the module and the case
// from the pointer.
void RunFaultingCall(void* argument) {
  auto* call = static_cast<FaultingCall*>(argument);
  call->fault->call(call->module, const_cast<int*>(FaultingAddress()));
}

// The shipped module, and the same code built at the other optimisation
// levels (tests/wine/CMakeLists.txt).
struct ModuleBuild {
  const char* name;
  const char* file;
};

// How a fault unwinds through a function depends on the code generated for it, so the release is
// checked at several optimisation levels.
const ModuleBuild kModuleBuilds[] = {
    {"Release", "VornixDllFun.dll"}, {"O0", "VornixDllFun_O0.dll"}, {"O1", "VornixDllFun_O1.dll"},
    {"O2", "VornixDllFun_O2.dll"},   {"Os", "VornixDllFun_Os.dll"},
};

class FaultThroughStandIn
    : public FakeIphlpapi,
      public ::testing::WithParamInterface<std::tuple<ModuleBuild, FaultCase>> {
 protected:
  // SetUp calls this on the finished object, so the override decides which build is loaded.
  const char* ModuleFile() const override { return std::get<ModuleBuild>(GetParam()).file; }
  const FaultCase& Fault() const { return std::get<FaultCase>(GetParam()); }
  FaultReport RunCall() {
    SetEnvironmentText(kAdaptersVariable, kAdapters);
    FaultingCall call{module_, &Fault()};
    // The exception registration must be the same after the fault as before it. A frame left
    // registered by the unwound call would point into stack that is no longer in use.
    void* chain = CurrentRegistration();
    FaultReport report = RunCatchingFaults(&RunFaultingCall, &call);
    EXPECT_EQ(CurrentRegistration(), chain);
    return report;
  }
  static void ExpectTheFaultUnchanged(const FaultReport& report) {
    ASSERT_TRUE(report.faulted);
    EXPECT_EQ(report.code, kAccessViolation);
    EXPECT_EQ(report.flags, 0u);  // not made noncontinuable or nested on the way
    // Asserted before the parameters are read: an access violation carries two, the kind of access
    // and the address.
    ASSERT_EQ(report.parameter_count, 2u);
    EXPECT_EQ(report.parameters[0], 1u);  // a write
    EXPECT_EQ(report.parameters[1], reinterpret_cast<uintptr_t>(FaultingAddress()));
  }
};

TEST_P(FaultThroughStandIn, UnloadsTheLibraryOnceAsTheFaultPasses) {
  ExpectTheFaultUnchanged(RunCall());
  EXPECT_EQ(Events(), Loaded(Fault().calls, true));
  EXPECT_EQ(GetModuleHandleA("iphlpapi.dll"), nullptr);
}

// With a reference of the host's own, a second release would unload the
// library under the host.
TEST_P(FaultThroughStandIn, ReleasesOnlyItsOwnReference) {
  // Taken after SetUp cleared the log, so the 'A' comes from this load and the module's own load
  // adds none.
  HMODULE held = LoadLibraryExA("iphlpapi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  ASSERT_NE(held, nullptr);
  ExpectTheFaultUnchanged(RunCall());
  // No 'D' may appear while the host holds its reference. For GetIPMAC the log reads "AGG" here
  // and "AGGD" after the FreeLibrary below, which proves the module's reference was gone too.
  EXPECT_EQ(Events(), Loaded(Fault().calls, false));
  EXPECT_EQ(GetModuleHandleA("iphlpapi.dll"), held);
  FreeLibrary(held);
  EXPECT_EQ(Events(), Loaded(Fault().calls, true));
  EXPECT_TRUE(Shown().empty());
}

// Five builds times four faults give 20 cases for each of the two tests above.
INSTANTIATE_TEST_SUITE_P(
    NetworkExports, FaultThroughStandIn,
    ::testing::Combine(::testing::ValuesIn(kModuleBuilds), ::testing::ValuesIn(kFaultCases)),
    [](const ::testing::TestParamInfo<std::tuple<ModuleBuild, FaultCase>>& param) {
      // Gives names such as GetIPMAC_O2. Googletest needs them unique and made of letters, digits
      // and underscores.
      return std::string(std::get<FaultCase>(param.param).name) + "_" +
             std::get<ModuleBuild>(param.param).name;
    });

}  // namespace
}  // namespace vornix::wine_test
