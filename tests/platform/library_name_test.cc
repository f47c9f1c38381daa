/*
 * Checks how SharedObjectName turns a Windows library name into a Linux one: a table of names
 * covers the mapping and the refusals, and a separate test covers names that are too long.
 */
#include "common/library_name.h"

#include <gtest/gtest.h>

#include <string>

namespace vornix::linux_platform {
namespace {

struct NameCase {
  const char* windows_name;
  const char* shared_object;  // nullptr: refused
};

class SharedObjectNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(SharedObjectNameTest, MapsByTheOneRule) {
  char out[64];
  bool mapped = SharedObjectName(GetParam().windows_name, out, sizeof out);
  if (GetParam().shared_object == nullptr) {
    EXPECT_FALSE(mapped);
  } else {
    ASSERT_TRUE(mapped);
    EXPECT_STREQ(out, GetParam().shared_object);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Names, SharedObjectNameTest,
    testing::Values(NameCase{"iphlpapi.dll", "libiphlpapi.so"},
                    NameCase{"diskserial.dll", "libdiskserial.so"},
                    NameCase{"IPHLPAPI.DLL", "libiphlpapi.so"},  // Windows names ignore case
                    NameCase{"plain", "libplain.so"},            // no ".dll" to drop
                    NameCase{".dll", "lib.dll.so"},              // nothing before the suffix
                    NameCase{"", nullptr},
                    NameCase{"../evil.dll", nullptr},  // only bare names are looked up
                    NameCase{"dir\\evil.dll", nullptr}, NameCase{"/tmp/x.dll", nullptr}));

// "libiphlpapi.so" needs 15 bytes with its NUL, so 8 are too few. The 400-letter name would need
// 407 and out has 600, so that refusal must come from a limit on the name itself, not from the
// caller's buffer.
TEST(SharedObjectName, RefusesWhatDoesNotFit) {
  char small[8];
  EXPECT_FALSE(SharedObjectName("iphlpapi.dll", small, sizeof small));
  std::string huge(400, 'a');
  char out[600];
  EXPECT_FALSE(SharedObjectName(huge.c_str(), out, sizeof out));
}

}  // namespace
}  // namespace vornix::linux_platform
