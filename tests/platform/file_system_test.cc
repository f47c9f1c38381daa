// The Linux file-system layer against the real root of this machine.
#include "file_system.h"
#include "platform/os.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <optional>

#include "root_serial.h"
#include "root_walk.h"
#include "volume_id.h"

namespace vornix::linux_platform {
namespace {

using testing::OpenDescriptorCount;
using testing::RootWalk;
using testing::WalkRoot;

// An entry's directory flag must match lstat, which does not follow links, so a symlink to a
// directory must come without kAttributeDirectory. FindFirst already fills the first entry, hence
// the do-while.
TEST(LinuxFileSystemTest, ListsTheRootWithDirectoriesAsLstatSeesThem) {
  SearchEntry entry;
  SearchHandle search = os::FindFirst(nullptr, "C:\\*", &entry);
  ASSERT_NE(search, nullptr);
  int entries = 0;
  do {
    SCOPED_TRACE(entry.name);
    ASSERT_STRNE(entry.name, ".");
    ASSERT_STRNE(entry.name, "..");
    struct stat info;
    if (lstat((std::string("/") + entry.name).c_str(), &info) != 0) continue;  // gone meanwhile
    EXPECT_EQ((entry.attributes & kAttributeDirectory) != 0, S_ISDIR(info.st_mode));
    ++entries;
  } while (os::FindNext(nullptr, search, &entry));
  os::CloseSearch(nullptr, search);
  EXPECT_GT(entries, 0);
}

TEST(LinuxFileSystemTest, OnlyTheWholeRootCanBeSearched) {
  SearchEntry entry;
  // In turn: another drive, a narrower mask, a subdirectory, no backslash after the colon, and a
  // Unix path.
  for (const char* pattern : {"d:\\*", "c:\\*.txt", "c:\\etc\\*", "c:*", "/*"}) {
    EXPECT_EQ(os::FindFirst(nullptr, pattern, &entry), nullptr) << pattern;
  }
}

TEST(LinuxFileSystemTest, TheWalkGivesTheRootFilesystemsSerialAndClosesEverything) {
  int before = OpenDescriptorCount();
  RootWalk walk = WalkRoot();
  // Compared before any assertion on the result, so a leaked search or file handle shows even when
  // the walk found no serial.
  EXPECT_EQ(OpenDescriptorCount(), before);
  ASSERT_TRUE(walk.listed);
  std::optional<uint32_t> expected = vornix::testing::RootSerialByFsid();
  if (!expected) GTEST_SKIP() << vornix::testing::NoRootSerialReason();
  ASSERT_TRUE(walk.found);
  EXPECT_EQ(walk.serial, *expected) << "through /" << walk.entry;
}

TEST(LinuxFileSystemTest, OpensRootEntriesOnlyWithoutFollowingSymlinks) {
  // Refused are another drive, the root itself, a path below a root entry and a name that does not
  // exist.
  for (const char* path : {"d:\\etc", "c:\\", "c:\\etc/passwd", "c:\\no such entry, surely"}) {
    EXPECT_EQ(os::OpenForQuery(nullptr, path), nullptr) << path;
  }
  int before = OpenDescriptorCount();
  FileHandle file = os::OpenForQuery(nullptr, "C:\\proc");
  ASSERT_NE(file, nullptr);
  os::CloseFile(nullptr, file);
  SearchEntry entry;
  SearchHandle search = os::FindFirst(nullptr, "c:\\*", &entry);
  ASSERT_NE(search, nullptr);
  bool tried_link = false;
  do {
    struct stat info;
    std::string path = std::string("/") + entry.name;
    // In a do-while, continue jumps to the condition, so the search still moves on to the next
    // entry.
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) continue;
    file = os::OpenForQuery(nullptr, ("c:\\" + std::string(entry.name)).c_str());
    ASSERT_NE(file, nullptr) << path;
    struct stat opened;
    // fstat describes what the descriptor refers to, so a link's mode here proves the open stopped
    // at the link and not at its target.
    ASSERT_EQ(fstat(FileDescriptor(file), &opened), 0);
    EXPECT_TRUE(S_ISLNK(opened.st_mode)) << path << " was followed";
    // The link itself lies on the root's filesystem and gives its serial.
    uint32_t serial = 0;
    std::optional<uint32_t> expected = vornix::testing::RootSerialByFsid();
    if (expected) {
      EXPECT_TRUE(os::VolumeSerial(nullptr, file, &serial));
      EXPECT_EQ(serial, *expected);
    }
    os::CloseFile(nullptr, file);
    tried_link = true;
  } while (!tried_link && os::FindNext(nullptr, search, &entry));
  os::CloseSearch(nullptr, search);
  EXPECT_EQ(OpenDescriptorCount(), before);
  if (!tried_link) GTEST_SKIP() << "/ holds no symlink here";
}

TEST(LinuxFileSystemTest, AnOrdinaryUserGetsTheSameSerial) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
  // Walked before the fork, so the child holds a copy of root's result to compare with its own.
  RootWalk as_root = WalkRoot();
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Groups go first and the user last: once the user ID is no longer root's, the process may not
    // change its groups.
    if (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 ||
        setresuid(65534, 65534, 65534) != 0) {
      _exit(2);
    }
    RootWalk walk = WalkRoot();
    // _exit skips the exit handlers and stdio buffers copied from the parent. 0 means the same
    // result, 1 a different one, and 2 above that the privileges could not be dropped.
    _exit(walk.found == as_root.found && walk.serial == as_root.serial ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The raw wait status is printed, so exit code 1 shows as 256.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
}  // namespace vornix::linux_platform
