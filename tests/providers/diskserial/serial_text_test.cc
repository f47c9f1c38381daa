// The one serial text rule of both disk-serial providers: what is kept of
// the text a source delivers, and what reaches the caller's 50 bytes.
#include "serial_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace vornix::diskserial {
namespace {

TEST(SerialTextTest, TrimsBlanksAndEndsAtTheFirstNul) {
  struct Case {
    std::string raw;
    const char* trimmed;
  } cases[] = {
      {"S4EWNX0R123456      \n", "S4EWNX0R123456"},
      {"   WD-WCC4N1234567", "WD-WCC4N1234567"},
      {std::string(" \tAB C \0junk", 12), "AB C"},  // inner blanks stay
      {std::string("\0ABC", 4), ""},                // an empty text, then other data
      {"\t\r\n", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TrimSerial(c.raw), c.trimmed) << c.raw;
}

// The caller's buffer is 50 bytes: at most 49 characters and the NUL, and
// never a byte beyond; nothing at all when no text remains.
TEST(SerialTextTest, WriteNeverPassesTheBuffer) {
  struct Case {
    std::string raw;
    int32_t written;
  } cases[] = {
      {"ABC", 3},
      {"  ABC \n", 3},
      {std::string(49, 'X'), 49},
      {std::string(80, 'Y'), 49},
      {std::string(48, 'Z') + "  tail", 48},  // the cut ends in a blank
      {"   " + std::string(60, 'W'), 49},     // the cut counts after the leading blanks
      {std::string("\0ABC", 4), 0},
      {"", 0},
  };
  for (const Case& c : cases) {
    unsigned char memory[50 + 16];
    std::memset(memory, 0xA5, sizeof memory);
    char* buffer = reinterpret_cast<char*>(memory);
    int32_t written = WriteSerial(c.raw, buffer);
    EXPECT_EQ(written, c.written) << c.raw;
    if (written > 0) {
      EXPECT_EQ(std::strlen(buffer), static_cast<size_t>(written));
    }
    size_t first_untouched = written > 0 ? static_cast<size_t>(written) + 1 : 0;
    for (size_t i = first_untouched; i < sizeof memory; ++i) ASSERT_EQ(memory[i], 0xA5) << i;
  }
}

}  // namespace
}  // namespace vornix::diskserial
