// Adapter types and the fixed-size text fields.
#include <gtest/gtest.h>
#include <net/if.h>
#include <net/if_arp.h>

#include <cstring>
#include <string>

#include "adapter_description.h"
#include "utf8_field.h"
#include "vornix/iphlpapi.h"

namespace vornix::adapters {
namespace {

struct FieldCase {
  const char* text;
  size_t field_bytes;
  const char* kept;
};

// "é" is 2 bytes, "€" 3, "😀" 4; a field of n bytes keeps n - 1.
const FieldCase kFieldCases[] = {
    {"eth0", 8, "eth0"},
    {"1234567", 8, "1234567"},   // exactly fills
    {"12345678", 8, "1234567"},  // one too many
    {"123456é", 8, "123456"},    // the é would straddle the end
    {"12345é", 8, "12345é"},     // the é just fits
    {"123456€", 8, "123456"},    // cut after the first of three bytes
    {"12345€", 8, "12345"},      // cut after the second of three bytes
    {"1234€", 8, "1234€"},       // the € just fits
    {"1😀", 5, "1"},              // four-byte character cut after three
    {"\x80\x80\x80\x80\x80\x80\x80\x80", 5, "\x80\x80\x80\x80"},  // not UTF-8: cut anyway
    {"abc", 1, ""},
    // 0xF8 to 0xFF lead no character: each is a byte of its own, kept.
    {"123456\xF8xyz", 8, "123456\xF8"},
    {"123456\xFFxyz", 8, "123456\xFF"},
    {"12345\xFC\x80xyz", 8, "12345\xFC\x80"},
};

TEST(Utf8Field, CutsOnlyBetweenWholeCharacters) {
  for (const FieldCase& c : kFieldCases) {
    char field[16];
    std::memset(field, 'X', sizeof field);
    CopyUtf8Field(c.text, field, c.field_bytes);
    EXPECT_EQ(std::string(field), c.kept) << c.text << " into " << c.field_bytes;
  }
}

TEST(Utf8Field, DescriptionFieldKeepsAtMost131Bytes) {
  std::string long_text;
  for (int i = 0; i < 60; ++i) long_text += "é";  // 120 bytes
  long_text += "0123456789€";                     // 133 bytes
  char field[132];
  CopyUtf8Field(long_text, field, sizeof field);
  EXPECT_EQ(std::string(field), long_text.substr(0, 130));
}

TEST(AdapterType, FollowsTheHardwareType) {
  EXPECT_EQ(AdapterTypeFor(ARPHRD_ETHER, false), uint32_t{VORNIX_IF_TYPE_ETHERNET});
  EXPECT_EQ(AdapterTypeFor(ARPHRD_ETHER, true), uint32_t{VORNIX_IF_TYPE_IEEE80211});
  EXPECT_EQ(AdapterTypeFor(ARPHRD_PPP, false), uint32_t{VORNIX_IF_TYPE_PPP});
  EXPECT_EQ(AdapterTypeFor(ARPHRD_NONE, false), uint32_t{VORNIX_IF_TYPE_OTHER});
  EXPECT_EQ(AdapterTypeFor(ARPHRD_INFINIBAND, false), uint32_t{VORNIX_IF_TYPE_OTHER});
}

}  // namespace
}  // namespace vornix::adapters
