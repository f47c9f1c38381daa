#include "text/dotted_quad.h"

#include <gtest/gtest.h>

#include <string>

namespace vornix {
namespace {

struct ParseCase {
  std::string text;
  DottedQuadValue expected;
};

void PrintTo(const ParseCase& c, std::ostream* out) {
  *out << '"' << c.text << '"';
}

class ParseDottedQuadTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseDottedQuadTest, GivesTheValue) {
  EXPECT_EQ(ParseDottedQuad(GetParam().text.c_str()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Contract, ParseDottedQuadTest,
    ::testing::Values(ParseCase{"192.168.0.1", 0xC0A80001}, ParseCase{"255.255.255.0", 0xFFFFFF00},
                      ParseCase{"0.0.0.0", 0}, ParseCase{"", 0}, ParseCase{"10.1", 0x0A010000},
                      ParseCase{"7", 0x07000000}, ParseCase{"256.1.1.1", 0x00010101},
                      ParseCase{"-1.0.0.0", 0xFF000000}, ParseCase{" 7.8.9.10", 0x0708090A},
                      ParseCase{"1.2.3.4x", 0x01020304},
                      // atol: blanks of every kind, one sign, digits up to a non-digit.
                      ParseCase{"+5.-0.\t 12.\n3", 0x05000C03}, ParseCase{"1 .2", 0x01020000},
                      ParseCase{"- 1.+-2.2a5.x", 0x00000200}, ParseCase{"-1.-2.-3.-4", 0xFFFEFDFC},
                      ParseCase{"1..2", 0x01000200}, ParseCase{"1.2.3.", 0x01020300},
                      ParseCase{"...", 0}, ParseCase{"a.b.c.d", 0},
                      ParseCase{"511.768.1000.257", 0xFF00E801},
                      // A 29-character component before a "." is read whole.
                      ParseCase{"12345678901234567890123456789.2.3.4", 0x15020304}));

// Text that no platform reports: the parser keeps to its four slots. A
// fifth component ends the fourth at its "."; a component longer than 29
// characters is read from its first 29; digit runs of any length keep the
// low 8 bits of the exact number.
INSTANTIATE_TEST_SUITE_P(
    OutOfContract, ParseDottedQuadTest,
    ::testing::Values(ParseCase{"1.2.3.4.5", 0x01020304},
                      ParseCase{"1.2.3.4.5.6.7.8.9", 0x01020304},
                      ParseCase{"1.2.3.4.........", 0x01020304},
                      ParseCase{"000000000000000000000000000001.2.3.4", 0x00020304},
                      ParseCase{std::string(200, '7') + ".1.1.1", 0x71010101},
                      ParseCase{"1.2.3.123456789012345678901234567890", 0x010203D2},
                      ParseCase{"1.2.3." + std::string(5000, '9'), 0x010203FF}));

}  // namespace
}  // namespace vornix
