// The mount table's lines, as the volume serial source and the disk-serial
// provider both read them, and the fixed-buffer line reader under them.
#include "common/mount_table.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/line_reader.h"
#include "common/owned_fd.h"

namespace vornix::linux_platform {
namespace {

TEST(MountTableTest, LinesGiveDeviceMountPointTypeSourceAndOptions) {
  struct Case {
    const char* line;
    bool parsed;
    unsigned major, minor;
    const char* mount_point;
    const char* type;
    const char* source;
    const char* super_options;
  } cases[] = {
      {"32 2 254:0 / / rw,relatime - ext4 /dev/vda rw,discard", true, 254, 0, "/", "ext4",
       "/dev/vda", "rw,discard"},
      // Optional tags before the "-".
      {"28 1 0:35 /@ / rw shared:1 master:2 - btrfs /dev/vda2 rw,subvol=/@", true, 0, 35, "/",
       "btrfs", "/dev/vda2", "rw,subvol=/@"},
      {"93 61 0:45 / / rw - overlay overlay rw,lowerdir=/l,upperdir=/u,workdir=/w", true, 0, 45,
       "/", "overlay", "overlay", "rw,lowerdir=/l,upperdir=/u,workdir=/w"},
      // Cut before the super options: the source may be cut too, so none.
      {"28 1 0:35 /@ /mnt rw - btrfs /dev/vd", true, 0, 35, "/mnt", "btrfs", "", ""},
      {"28 1 0:35 /@ /mnt", true, 0, 35, "/mnt", "", "", ""},
      {"28 1 0:35 /@", false, 0, 0, "", "", "", ""},
      {"x 1 0:35 / / rw - ext4 /dev/vda rw", false, 0, 0, "", "", "", ""},
      {"28 1 035 / / rw - ext4 /dev/vda rw", false, 0, 0, "", "", "", ""},
      {"", false, 0, 0, "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    MountEntry entry;
    ASSERT_EQ(ParseMountLine(c.line, &entry), c.parsed);
    if (!c.parsed) continue;
    EXPECT_EQ(entry.major, c.major);
    EXPECT_EQ(entry.minor, c.minor);
    EXPECT_EQ(entry.mount_point, c.mount_point);
    EXPECT_EQ(entry.type, c.type);
    EXPECT_EQ(entry.source, c.source);
    EXPECT_EQ(entry.super_options, c.super_options);
  }
}

TEST(MountTableTest, OnlyThreeOctalDigitsAreAnEscape) {
  struct Case {
    const char* field;
    const char* text;
  } cases[] = {
      {"/mnt/my\\040disk", "/mnt/my disk"},
      {"/a\\011b\\012c\\134d", "/a\tb\nc\\d"},
      {"/end\\040", "/end "},
      {"/not\\089octal", "/not\\089octal"},  // 8 and 9 are no octal digits
      {"/short\\04", "/short\\04"},
      {"\\", "\\"},
  };
  for (const Case& c : cases) {
    char out[64];
    ASSERT_TRUE(UnescapeMountField(c.field, out, sizeof out)) << c.field;
    EXPECT_STREQ(out, c.text);
  }
  char small[4];
  EXPECT_TRUE(UnescapeMountField("a\\040b", small, sizeof small));  // "a b" and its NUL
  EXPECT_FALSE(UnescapeMountField("abcd", small, sizeof small));
}

// The lines of content, read through a pipe in writes of chunk bytes.
std::vector<std::string> ReadLines(const std::string& content) {
  int ends[2];
  if (pipe(ends) != 0) return {};
  OwnedFd reading(ends[0]);
  {
    OwnedFd writing(ends[1]);
    // The pipe holds 64 KiB, more than any case here.
    if (write(writing.get(), content.data(), content.size()) !=
        static_cast<ssize_t>(content.size())) {
      return {};
    }
  }
  LineReader reader(reading.get());
  std::vector<std::string> lines;
  for (std::string_view line; reader.Next(&line);) lines.emplace_back(line);
  return lines;
}

TEST(LineReaderTest, LongLinesAreCutAndTheRestPassedOver) {
  const size_t size = LineReader::kBufferSize;
  std::string longer(size + 100, 'x');
  std::string exact(size - 1, 'y');
  std::string content = "a\n" + exact + "\n" + longer + "\nb\n\nlast";
  std::vector<std::string> expected = {"a", exact, std::string(size, 'x'), "b", "", "last"};
  EXPECT_EQ(ReadLines(content), expected);
  EXPECT_EQ(ReadLines(""), std::vector<std::string>{});
  EXPECT_EQ(ReadLines(std::string(3 * size, 'z')),
            std::vector<std::string>{std::string(size, 'z')});
}

}  // namespace
}  // namespace vornix::linux_platform
