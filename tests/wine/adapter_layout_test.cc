// Our adapter-list records read the system's list in place, so on 32-bit
// Windows they must have its layout to the byte.
#include <cstddef>

#include "adapter_layout.h"
#include "gtest/gtest.h"
#include "vornix/iphlpapi.h"

namespace vornix::wine_test {
namespace {

constexpr AdapterLayout kOurs = {
    offsetof(IP_ADAPTER_INFO, AdapterName),
    offsetof(IP_ADAPTER_INFO, Description),
    offsetof(IP_ADAPTER_INFO, AddressLength),
    offsetof(IP_ADAPTER_INFO, Address),
    offsetof(IP_ADAPTER_INFO, Index),
    offsetof(IP_ADAPTER_INFO, Type),
    offsetof(IP_ADAPTER_INFO, IpAddressList),
    sizeof(IP_ADAPTER_INFO),
    sizeof(IP_ADDR_STRING),
    offsetof(IP_ADDR_STRING, IpMask),
};

// The 32-bit layout the system documents.
static_assert(kOurs == AdapterLayout{8, 268, 400, 404, 412, 416, 428, 640, 40, 20});

TEST(AdapterLayout, MatchesTheSystemHeaders) {
  EXPECT_EQ(kOurs, kWindowsAdapterLayout);
}

}  // namespace
}  // namespace vornix::wine_test
