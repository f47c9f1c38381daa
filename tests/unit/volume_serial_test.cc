/*
 * Tests GetVolumeSerialID, which lists the root of drive C:, opens its files in turn and takes the
 * volume serial from the first that yields one. The fake gives each file its own serial, unlike a
 * real volume, so the bytes in the record reveal which file was used. Records start out filled
 * with a marker to expose stray writes, and failures must be silent.
 */
#include "identity/volume_serial.h"

#include <gtest/gtest.h>

#include "call_order.h"
#include "fake_platform.h"
#include "record_bytes.h"

namespace vornix {
namespace {

using testing::Bytes;
using testing::BytesOf;
using testing::FakeFile;
using testing::FakePlatform;
using testing::kUntouched;
using testing::UntouchedRecord;

// The attribute bit for a directory; it can be combined with others.
constexpr uint32_t kDirectory = 0x10;

class VolumeSerialTest : public ::testing::Test {
 protected:
  int Read(std::vector<FakeFile> root) {
    fake_.script.root = std::move(root);
    return GetVolumeSerialID(fake_.platform(), &id_, 0x07);
  }
  void ExpectUntouched() const { EXPECT_EQ(BytesOf(id_), BytesOf(UntouchedRecord())); }

  FakePlatform fake_;
  ComputerIDRecord id_ = UntouchedRecord();
};

TEST_F(VolumeSerialTest, WritesTheSerialMostSignificantByteFirstAndTheTag) {
  ASSERT_EQ(Read({{"pagefile.sys", 0x80, true, 0x1234ABCD}}), 1);
  // 0x1234ABCD becomes 12 34 AB CD whatever the machine's byte order, then comes the tag 0x07. The
  // other six of the record's eleven bytes keep the marker.
  EXPECT_EQ(BytesOf(id_), (Bytes{0x12, 0x34, 0xAB, 0xCD, 0x07, kUntouched, kUntouched, kUntouched,
                                 kUntouched, kUntouched, kUntouched}));
  EXPECT_EQ(fake_.log.search_patterns, std::vector<std::string>{"c:\\*"});
  const std::vector<std::string>& calls = fake_.log.calls;
  EXPECT_EQ(
      testing::WithoutGiveBacks(calls),
      (std::vector<std::string>{"find_first c:\\*", "open c:\\pagefile.sys", "volume_serial"}));
  EXPECT_TRUE(testing::GivenBackOnceAfter(calls, "close_file", {"volume_serial"}));
  EXPECT_TRUE(testing::GivenBackOnceAfter(calls, "close_search", {"find_first c:\\*"}));
  EXPECT_TRUE(fake_.log.messages.empty());
}

TEST_F(VolumeSerialTest, PassesOverDirectoriesAndFilesThatCannotBeOpenedOrQueried) {
  // Each entry before boot.ini fails for a different reason. read-only-dir has attributes 0x11, so
  // the directory bit must be tested by mask; a comparison with 0x10 would let it be opened and
  // give 0x33333333.
  ASSERT_EQ(Read({{"Windows", kDirectory, true, 0x11111111},
                  {"locked.sys", 0x80, false, 0x22222222},
                  {"no-info.sys", 0x80, true, std::nullopt},
                  {"read-only-dir", kDirectory | 0x01, true, 0x33333333},
                  {"boot.ini", 0x80, true, 0xCAFEF00D},
                  {"later.txt", 0x80, true, 0x44444444}}),
            1);
  EXPECT_EQ(testing::FirstBytes(id_, 5), (Bytes{0xCA, 0xFE, 0xF0, 0x0D, 0x07}));
  // Directories are never opened; the search ends at the first success.
  EXPECT_EQ(fake_.log.opened,
            (std::vector<std::string>{"c:\\locked.sys", "c:\\no-info.sys", "c:\\boot.ini"}));
  // no-info.sys was opened but gave no serial, so its handle must be closed on that path as well.
  EXPECT_EQ(fake_.open_files(), 0);
  EXPECT_EQ(fake_.open_searches(), 0);
}

TEST_F(VolumeSerialTest, FailsSilentlyWithTheRecordUntouched) {
  struct Case {
    const char* what;
    std::vector<FakeFile> root;
    bool listable;
  };
  // The entries that cannot be used carry serials too where possible, so a wrong pick would change
  // the record instead of passing unnoticed.
  const Case cases[] = {
      {"root cannot be listed", {{"boot.ini", 0x80, true, 1}}, false},
      {"directories only",
       {{"Windows", kDirectory, true, 1}, {"Users", kDirectory, true, 2}},
       true},
      {"nothing opens", {{"a", 0x80, false, 1}, {"b", 0x80, false, 2}}, true},
      {"nothing answers", {{"a", 0x80, true, std::nullopt}, {"b", 0x80, true, std::nullopt}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Shadows nothing in the fixture: each case gets its own script and log, and the fixture's
    // fake becomes current again afterwards.
    FakePlatform fake;
    fake.script.root = c.root;
    fake.script.root_listable = c.listable;
    ComputerIDRecord id = UntouchedRecord();
    EXPECT_EQ(GetVolumeSerialID(fake.platform(), &id, 0x07), 0);
    EXPECT_EQ(BytesOf(id), BytesOf(UntouchedRecord()));
    EXPECT_TRUE(fake.log.messages.empty());
    EXPECT_TRUE(fake.AllReleased());
  }
}

TEST_F(VolumeSerialTest, ANameThatDoesNotFitThePathIsPassedOver) {
  ASSERT_EQ(Read({{std::string(258, 'n'), 0x80, true, 0x11111111}, {"ok", 0x80, true, 0x01020304}}),
            1);
  // 0x01 is the top byte of the second file's serial; 0x11 would mean that the long name had been
  // opened.
  EXPECT_EQ(BytesOf(id_)[0], 0x01);
  EXPECT_EQ(fake_.log.opened.back(), "c:\\ok");
  EXPECT_TRUE(fake_.AllReleased());
}

}  // namespace
}  // namespace vornix
