/*
 * Covers the disk serial in two layers: FoldSerialText, which turns serial text into a number, and
 * GetDiskSerialID, which gets the text from a library and stores the fold in the record. Read
 * scripts the library's answer and text, then makes the call on id_, which starts as kUntouched.
 * The log of the fake platform shows whether the library was loaded, called and released in order,
 * and which messages appeared.
 */
#include "identity/disk_serial.h"

#include <gtest/gtest.h>

#include <string>

#include "call_order.h"
#include "fake_platform.h"
#include "record_bytes.h"

namespace vornix {
namespace {

using testing::Bytes;
using testing::BytesOf;
using testing::FakePlatform;
using testing::kUntouched;
using testing::UntouchedRecord;

struct FoldCase {
  std::string text;
  uint64_t expected;
};

void PrintTo(const FoldCase& c, std::ostream* out) {
  *out << '"' << c.text << '"';
}

class FoldSerialTextTest : public ::testing::TestWithParam<FoldCase> {};

TEST_P(FoldSerialTextTest, Folds) {
  EXPECT_EQ(FoldSerialText(GetParam().text.c_str()), GetParam().expected);
}

// Each character is a digit of a base-10 number, though letters count 10 to 35: "zZ" is 35 × 10 +
// 35 = 385. A "-" is skipped, while other characters such as a blank count as 0, so "1-0" is 10
// but "1 2" is 102. "AM12345678" starts with 10 × 10 + 22 = 122, reaches 12212345678 and is
// reduced to 132750158. Long texts wrap at 64 bits before the reduction, so the top bit of the
// wrapped value decides whether it applies.
INSTANTIATE_TEST_SUITE_P(
    Cases, FoldSerialTextTest,
    ::testing::Values(FoldCase{"", 0}, FoldCase{"12-34", 1234}, FoldCase{"A", 10},
                      FoldCase{"a", 10}, FoldCase{"Z", 35}, FoldCase{"zZ", 385},
                      FoldCase{"1-0", 10}, FoldCase{"10", 10}, FoldCase{"---", 0},
                      FoldCase{"1 2", 102}, FoldCase{"1.2", 102}, FoldCase{"0001", 1},
                      // Bytes of 0x80 and above are zero digits, never negative ones.
                      FoldCase{"\x80\xFF"
                               "1",
                               1},
                      FoldCase{"1\xE9", 10}, FoldCase{"AM12345678", 132750158},
                      // The reduction: above 0x0FFFFFFF becomes modulo 0x10000000.
                      FoldCase{"268435455", 268435455}, FoldCase{"268435456", 0},
                      FoldCase{"268435457", 1}, FoldCase{"999999999", 194693631},
                      FoldCase{std::string(20, 'Z'), 0x06938E35},
                      FoldCase{std::string(18, '9'), 0x0763FFFF},
                      // With the top bit set the value reads as negative: not reduced.
                      FoldCase{std::string(19, '9'), 0x8AC7230489E7FFFFull},
                      FoldCase{std::string(21, 'Z'), 0xD12CC03A61C38E35ull}));

// A fixture whose disk-serial library answers the text it is given.
class DiskSerialTest : public ::testing::Test {
 protected:
  int Read(const std::string& text, int32_t answer = 1) {
    fake_.script.serial = {answer, text};
    return GetDiskSerialID(fake_.platform(), &id_, 0x07);
  }
  Bytes Record() const { return BytesOf(id_); }
  bool Released() const {
    // Comparing the sizes also catches a library released twice.
    return fake_.AllReleased() && fake_.log.released.size() == fake_.log.loaded.size();
  }

  FakePlatform fake_;
  ComputerIDRecord id_ = UntouchedRecord();
};

TEST_F(DiskSerialTest, WritesTheFoldLeastSignificantByteFirstAndTheTag) {
  ASSERT_EQ(Read("12-34"), 1);
  EXPECT_EQ(Record(), (Bytes{0xD2, 0x04, 0x00, 0x00, 0x07, kUntouched, kUntouched, kUntouched,
                             kUntouched, kUntouched, kUntouched}));
  EXPECT_EQ(fake_.log.serial_drives, std::vector<int32_t>{0});
  // A library may write less than the whole buffer, so the text ends properly only if the rest was
  // zero beforehand.
  EXPECT_TRUE(fake_.log.serial_buffer_zeroed);
  EXPECT_TRUE(fake_.log.messages.empty());
  EXPECT_EQ(testing::WithoutGiveBacks(fake_.log.calls),
            (std::vector<std::string>{"load diskserial.dll", "resolve GetSerialNumber",
                                      "GetSerialNumber"}));
  // The library must stay loaded until its function has returned, as releasing it earlier would
  // leave the entry point dangling.
  EXPECT_TRUE(
      testing::GivenBackOnceAfter(fake_.log.calls, "release diskserial.dll", {"GetSerialNumber"}));
}

TEST_F(DiskSerialTest, WritesTheLowBitsOfAnUnreducedFold) {
  ASSERT_EQ(Read(std::string(21, 'Z')), 1);
  // The fold is 0xD12CC03A61C38E35; its low 32 bits, 0x61C38E35, are stored low byte first and the
  // rest is dropped.
  EXPECT_EQ(testing::FirstBytes(id_, 5), (Bytes{0x35, 0x8E, 0xC3, 0x61, 0x07}));
}

struct SerialCase {
  std::string text;
  Bytes number;
};

void PrintTo(const SerialCase& c, std::ostream* out) {
  *out << '"' << c.text << '"';
}

// Takes the parameter through WithParamInterface because DiskSerialTest already derives from
// ::testing::Test; TestWithParam would bring in a second copy of that base.
class DiskSerialTextTest : public DiskSerialTest,
                           public ::testing::WithParamInterface<SerialCase> {};

TEST_P(DiskSerialTextTest, WritesItsFold) {
  ASSERT_EQ(Read(GetParam().text), 1);
  Bytes expected = GetParam().number;
  expected.push_back(0x07);
  EXPECT_EQ(testing::FirstBytes(id_, 5), expected);
  EXPECT_TRUE(Released());
}

// "WD-WMAM12345678" loses "WD-WM" and folds "AM12345678" to 0x07E99B4E, stored as 4E 9B E9 07.
// "wd-wMA" keeps all its characters: w and d give 32 × 10 + 13 = 333, and w, M and A take it to
// 336430, or 0x0005222E.
INSTANTIATE_TEST_SUITE_P(
    Texts, DiskSerialTextTest,
    ::testing::Values(SerialCase{"999999999", {0xFF, 0xC9, 0x9A, 0x0B}},
                      SerialCase{"268435455", {0xFF, 0xFF, 0xFF, 0x0F}},
                      // "WD-W" serials skip five characters, not four.
                      SerialCase{"WD-WMAM12345678", {0x4E, 0x9B, 0xE9, 0x07}},
                      // The sixth character of "WD-W" alone is in the zero-filled buffer.
                      SerialCase{"WD-W", {0, 0, 0, 0}}, SerialCase{"WD-W7", {0, 0, 0, 0}},
                      SerialCase{"WD-W79", {9, 0, 0, 0}},
                      // The prefix is case-sensitive and needs all four characters.
                      SerialCase{"wd-wMA", {0x2E, 0x22, 0x05, 0}},
                      SerialCase{"WD-X12", {0xB8, 0x21, 0x05, 0}},
                      // A library that fills all 50 bytes without a NUL: the last byte
                      // is the end, so the fold sees the first 49 characters.
                      SerialCase{std::string(48, '-') + "78", {7, 0, 0, 0}}));

TEST_F(DiskSerialTest, AFailedReadShowsOneMessageAndLeavesTheRecord) {
  // -1 is tried as well, so that success can't be taken to mean any nonzero answer. Each round has
  // its own platform, so the message count starts from zero.
  for (int32_t answer : {0, -1}) {
    FakePlatform fake;
    fake.script.serial = {answer, "12-34"};
    ComputerIDRecord id = UntouchedRecord();
    EXPECT_EQ(GetDiskSerialID(fake.platform(), &id, 0x07), 0);
    EXPECT_EQ(BytesOf(id), BytesOf(UntouchedRecord()));
    ASSERT_EQ(fake.log.messages.size(), 1u);
    EXPECT_EQ(fake.log.messages[0],
              (testing::ShownMessage{"GetProcAddress HMODULE hmodle GetSerialNumber Error", "ERROR",
                                     0x00}));
    EXPECT_TRUE(
        testing::GivenBackOnceAfter(fake.log.calls, "release diskserial.dll", {"GetSerialNumber"}));
    EXPECT_TRUE(fake.AllReleased());
  }
}

TEST_F(DiskSerialTest, AMissingLibraryOrEntryPointIsSilent) {
  fake_.script.libraries.erase("diskserial.dll");
  EXPECT_EQ(Read("12-34"), 0);
  EXPECT_TRUE(fake_.log.messages.empty());
  // Nothing was loaded, so there is nothing to release. Below, the library loads but lacks the
  // function, and must be released although it was never called.
  EXPECT_TRUE(fake_.log.released.empty());

  FakePlatform no_entry;
  no_entry.script.libraries["diskserial.dll"].entry_points.clear();
  ComputerIDRecord id = UntouchedRecord();
  EXPECT_EQ(GetDiskSerialID(no_entry.platform(), &id, 0x07), 0);
  EXPECT_TRUE(no_entry.log.messages.empty());
  EXPECT_EQ(no_entry.log.released, std::vector<std::string>{"diskserial.dll"});
  EXPECT_TRUE(no_entry.AllReleased());
  EXPECT_EQ(BytesOf(id), BytesOf(UntouchedRecord()));
  EXPECT_EQ(Record(), BytesOf(UntouchedRecord()));
}

}  // namespace
}  // namespace vornix
