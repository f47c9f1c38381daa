// Our adapter-list records read the system's list in place, so on 32-bit
// and on 64-bit Windows they must have its layout to the byte.
#include "adapter_layout.h"
#include "gtest/gtest.h"
#include "vornix/iphlpapi.h"

namespace vornix::wine_test {
namespace {

constexpr AdapterLayout kOurs = LayoutOf<IP_ADAPTER_INFO, IP_ADDR_STRING>();

static_assert(kOurs == kMsvcAdapterLayout);

TEST(AdapterLayout, MatchesTheSystemHeaders) {
  EXPECT_EQ(kOurs, kWindowsAdapterLayout);
}

}  // namespace
}  // namespace vornix::wine_test
