// GetIPMAC, GetNameAndMAC and GetAverageMAC over a fuzzer-built adapter
// list. The chain itself is always well formed, as the platform guarantees;
// what varies is every field the walkers read: Type, AddressLength (up to
// 255), Description and AdapterName bytes filling their fields without a
// NUL, and address texts up to the full 16 bytes without a NUL.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "VornixDllFun.h"
#include "fake_platform.h"
#include "fuzz_input.h"
#include "identity/average_mac.h"
#include "net/adapter_listing.h"
#include "net/local_mac.h"
#include "text/dotted_quad.h"

namespace {

using vornix::fuzz::Require;
using vornix::testing::FakeAdapter;
using vornix::testing::FakeAddress;
using vornix::testing::FakePlatform;

constexpr unsigned char kUntouched = 0xEE;
constexpr size_t kMaxAdapters = 6;
constexpr size_t kMaxAddresses = 6;
constexpr size_t kAddressField = 16;
constexpr size_t kNameField = VORNIX_MAX_ADAPTER_NAME_LENGTH + 4;
constexpr size_t kDescriptionField = VORNIX_MAX_ADAPTER_DESCRIPTION_LENGTH + 4;

// Bytes without a NUL, so a text may fill its whole field.
std::string TextWithoutNul(FuzzedDataProvider& in, size_t max) {
  std::string text = in.ConsumeRandomLengthString(max);
  std::replace(text.begin(), text.end(), '\0', '.');
  return text;
}

// Mostly the types and descriptions the walkers treat specially.
uint32_t ConsumeType(FuzzedDataProvider& in) {
  const uint32_t kTypes[] = {VORNIX_IF_TYPE_ETHERNET, VORNIX_IF_TYPE_PPP, VORNIX_IF_TYPE_IEEE80211,
                             24};
  return in.ConsumeBool() ? in.PickValueInArray(kTypes) : in.ConsumeIntegral<uint32_t>();
}

std::string ConsumeDescription(FuzzedDataProvider& in) {
  const char* kMarks[] = {"", "PPP Adaptor", "PPPoE Adapter"};
  std::string text = TextWithoutNul(in, kDescriptionField);
  text.insert(in.ConsumeIntegralInRange<size_t>(0, text.size()), in.PickValueInArray(kMarks));
  return text;
}

FakeAdapter ConsumeAdapter(FuzzedDataProvider& in) {
  FakeAdapter adapter;
  adapter.type = ConsumeType(in);
  adapter.address_length = in.ConsumeIntegral<uint8_t>();
  adapter.mac = in.ConsumeBytes<uint8_t>(8);
  adapter.description = ConsumeDescription(in);
  adapter.name = TextWithoutNul(in, kNameField);
  size_t addresses = in.ConsumeIntegralInRange<size_t>(0, kMaxAddresses);
  for (size_t i = 0; i < addresses; ++i) {
    std::string ip = TextWithoutNul(in, kAddressField);
    adapter.addresses.push_back(FakeAddress{ip, TextWithoutNul(in, kAddressField)});
  }
  return adapter;
}

// The address GetIPMAC looks for: 0 (the first plain Ethernet adapter),
// the value of one of the adapters' address texts, or anything.
uint32_t ConsumeLookedFor(FuzzedDataProvider& in, const std::vector<FakeAdapter>& adapters) {
  switch (in.ConsumeIntegralInRange(0, 2)) {
    case 0:
      return 0;
    case 1: {
      const FakeAdapter& adapter =
          adapters[in.ConsumeIntegralInRange<size_t>(0, adapters.size() - 1)];
      if (adapter.addresses.empty()) return 0;
      std::string text = adapter.addresses.back().ip.substr(0, kAddressField);
      return vornix::ParseDottedQuad(text.c_str());
    }
    default:
      return in.ConsumeIntegral<uint32_t>();
  }
}

// The run left nothing behind and showed nothing (a list was there).
void RequireClean(const FakePlatform& fake) {
  Require(fake.AllReleased(), "everything taken is given back");
  Require(fake.log.messages.empty(), "no message for a well-formed list");
}

// mac holds adapter's first AddressLength bytes (at most 8) of Address,
// and the rest of the 8 bytes is untouched.
bool HoldsAddressOf(const unsigned char* mac, const FakeAdapter& adapter) {
  unsigned char address[8] = {};
  std::copy_n(adapter.mac.begin(), std::min<size_t>(adapter.mac.size(), 8), address);
  size_t length = std::min<size_t>(adapter.address_length.value_or(0), 8);
  return std::equal(mac, mac + length, address) &&
         std::all_of(mac + length, mac + 8, [](unsigned char b) { return b == kUntouched; });
}

void CheckLocalMac(const std::vector<FakeAdapter>& adapters, uint32_t address) {
  FakePlatform fake;
  fake.script.adapters.adapters = adapters;
  // Exactly the 8 bytes a caller must give, in a block of their own.
  std::unique_ptr<unsigned char[]> mac(new unsigned char[8]);
  std::fill_n(mac.get(), 8, kUntouched);
  int found = vornix::GetIPMAC(fake.platform(), address, mac.get());
  Require(found == 0 || found == 1, "GetIPMAC answers 0 or 1");
  if (found == 0) {
    Require(std::all_of(mac.get(), mac.get() + 8, [](unsigned char b) { return b == kUntouched; }),
            "GetIPMAC leaves mac untouched when nothing matches");
  } else {
    Require(std::any_of(adapters.begin(), adapters.end(),
                        [&](const FakeAdapter& a) { return HoldsAddressOf(mac.get(), a); }),
            "GetIPMAC copies some adapter's address and nothing more");
  }
  RequireClean(fake);
}

void CheckListing(const std::vector<FakeAdapter>& adapters) {
  auto ethernet = std::count_if(adapters.begin(), adapters.end(), [](const FakeAdapter& a) {
    return a.type == VORNIX_IF_TYPE_ETHERNET;
  });
  FakePlatform fake;
  fake.script.adapters.adapters = adapters;
  int32_t count = -1;
  Require(vornix::GetNameAndMAC(fake.platform(), nullptr, &count) == 1, "counting answers 1");
  Require(count == ethernet, "the count is the number of Ethernet adapters");
  // Exactly count records, so a write past the last one is seen.
  std::unique_ptr<NameAndMACRecord[]> records(new NameAndMACRecord[std::max<int32_t>(count, 1)]);
  int32_t filled = -1;
  Require(vornix::GetNameAndMAC(fake.platform(), records.get(), &filled) == 1, "filling answers 1");
  Require(filled == count, "filling gives the counted number");
  RequireClean(fake);
}

void CheckAverage(const std::vector<FakeAdapter>& adapters) {
  FakePlatform fake;
  fake.script.adapters.adapters = adapters;
  std::unique_ptr<unsigned char[]> out(new unsigned char[6]);
  int result = vornix::GetAverageMAC(fake.platform(), out.get());
  Require(result == 0 || result == 1, "GetAverageMAC answers 0 or 1");
  RequireClean(fake);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  std::vector<FakeAdapter> adapters(in.ConsumeIntegralInRange<size_t>(1, kMaxAdapters));
  for (FakeAdapter& adapter : adapters) adapter = ConsumeAdapter(in);
  CheckLocalMac(adapters, ConsumeLookedFor(in, adapters));
  CheckListing(adapters);
  CheckAverage(adapters);
  return 0;
}
