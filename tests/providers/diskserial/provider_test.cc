// The real libdiskserial.so, loaded by name as the module loads it, on this
// machine.
#include <dlfcn.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "root_disk.h"
#include "vornix/diskserial.h"

namespace {

// The guard value is not zero, so a stray NUL written past the end shows up as well as stray text.
constexpr size_t kGuard = 32;
constexpr unsigned char kGuardByte = 0xA5;

// Each test loads the library anew and unloads it afterwards. A failed ASSERT in SetUp skips the
// test body but TearDown still runs, hence its check for null.
class ProviderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // RTLD_NOW resolves the library's symbols at once, so a missing one fails here with a message
    // instead of at the first call.
    library_ = dlopen("libdiskserial.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library_, nullptr) << dlerror();
    get_serial_ = reinterpret_cast<GetSerialNumberFn>(dlsym(library_, "GetSerialNumber"));
    ASSERT_NE(get_serial_, nullptr);
  }
  void TearDown() override {
    if (library_ != nullptr) dlclose(library_);
  }

  // Calls the provider with a 50-byte buffer followed by guard bytes;
  // fails the test if any byte past the buffer changed.
  int32_t Call(int32_t drive, std::string* text) {
    // The whole block is filled before the call, which lets the checks below tell written bytes
    // from untouched ones. On a positive answer *text gets the serial; otherwise all 50 bytes must
    // be unchanged and *text keeps its old value.
    unsigned char memory[VORNIX_SERIAL_BUFFER_SIZE + kGuard];
    std::memset(memory, kGuardByte, sizeof memory);
    int32_t answer = get_serial_(drive, reinterpret_cast<char*>(memory));
    for (size_t i = VORNIX_SERIAL_BUFFER_SIZE; i < sizeof memory; ++i) {
      EXPECT_EQ(memory[i], kGuardByte) << "written past the buffer at " << i;
    }
    // The search for the NUL is bounded to the buffer, and the text is copied only if one is
    // found, so a missing terminator fails the test without reading on past the block.
    const void* end = std::memchr(memory, '\0', VORNIX_SERIAL_BUFFER_SIZE);
    if (answer > 0) {
      EXPECT_NE(end, nullptr) << "no NUL within 50 bytes";
      if (end != nullptr) text->assign(reinterpret_cast<char*>(memory));
    } else {
      for (size_t i = 0; i < VORNIX_SERIAL_BUFFER_SIZE; ++i) {
        EXPECT_EQ(memory[i], kGuardByte) << "a failed call wrote byte " << i;
      }
    }
    return answer;
  }

  void* library_ = nullptr;
  GetSerialNumberFn get_serial_ = nullptr;
};

// Drive 0 is the disk under "/" as util-linux finds it, with the serial
// that lsblk or the disk's own sysfs file shows, cut to 49 characters.
TEST_F(ProviderTest, DriveZeroIsTheSerialOfTheRootDisk) {
  std::optional<vornix::testing::RootDisk> disk = vornix::testing::FindRootDisk();
  if (!disk) GTEST_SKIP() << "/ is not on one disk here";
  if (disk->serial.empty())
    GTEST_SKIP() << "the disk under / (" << disk->name << ") shows no serial";
  std::string expected = disk->serial.substr(0, 49);
  std::string text;
  int32_t answer = Call(0, &text);
  ASSERT_GT(answer, 0);
  EXPECT_EQ(text, expected);
  EXPECT_EQ(static_cast<size_t>(answer), text.size());
  auto describe = reinterpret_cast<DescribeSerialNumberFn>(dlsym(library_, "DescribeSerialNumber"));
  ASSERT_NE(describe, nullptr);
  VornixSerialOrigin origin = {};
  // The diagnostic call must agree with the serial call about the drive: both have to settle on
  // the disk that the independent lookup named.
  ASSERT_EQ(describe(0, &origin), 1);
  EXPECT_EQ(std::string(origin.disk), disk->name);
}

TEST_F(ProviderTest, MissingDrivesFailWithoutWriting) {
  std::string text;
  // 4096 is more disks than a test machine is expected to have, and the two extremes would show an
  // index that wraps or is used with its sign lost. Call also checks that the buffer stays
  // untouched.
  for (int32_t drive : {-1, INT32_MIN, 4096, INT32_MAX}) {
    SCOPED_TRACE(drive);
    EXPECT_LE(Call(drive, &text), 0);
  }
}

// Every user sees the same: the provider only reads what sysfs and udev
// show to all.
TEST_F(ProviderTest, AnOrdinaryUserGetsTheSameAnswer) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
  std::string as_root;
  // Taken before the fork, while still root, as the answer to compare with.
  int32_t root_answer = Call(0, &as_root);
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child leaves only through _exit, so it never returns into GoogleTest to run or report
  // tests a second time. It calls the provider directly, because a failed expectation in the child
  // would not reach the parent.
  if (child == 0) {
    close(pipe_ends[0]);
    char buffer[VORNIX_SERIAL_BUFFER_SIZE] = {};
    // Groups go first, then the group ids, and the user ids last: once the user is no longer root,
    // the first two calls would be refused. Setting the real, effective and saved ids together
    // leaves no way back to root.
    if (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 ||
        setresuid(65534, 65534, 65534) != 0) {
      _exit(2);
    }
    int32_t answer = get_serial_(0, buffer);
    // The reply is the answer, a colon and the text, such as "9:VIRT-0001". The buffer starts
    // zeroed, so a failed call sends an empty text. At most 11 + 1 + 49 characters are sent, which
    // fits the parent's 127.
    std::string reply = std::to_string(answer) + ":" + buffer;
    _exit(write(pipe_ends[1], reply.data(), reply.size()) < 0 ? 3 : 0);
  }
  // The parent has to drop its own write end; otherwise the read below would wait forever if the
  // child ended without writing.
  close(pipe_ends[1]);
  char reply[128] = {};
  ssize_t got = read(pipe_ends[0], reply, sizeof reply - 1);
  close(pipe_ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // Exit code 2 means the child could not change user, 3 that it could not write its reply.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  ASSERT_GT(got, 0);
  std::string out(reply, static_cast<size_t>(got));
  // Splitting at the first colon keeps colons inside the serial intact, since the number before it
  // has none.
  size_t colon = out.find(':');
  ASSERT_NE(colon, std::string::npos);
  int32_t user_answer = std::atoi(out.substr(0, colon).c_str());
  // Success must match in both length and text. For a failure it is enough that both fail; the
  // codes may differ.
  if (root_answer > 0) {
    EXPECT_EQ(user_answer, root_answer);
    EXPECT_EQ(out.substr(colon + 1), as_root);
  } else {
    EXPECT_LE(user_answer, 0);
  }
}

// The diagnostic entry point names the disk and the file that the serial
// came from, for exactly the drives that have one.
TEST_F(ProviderTest, DescribeSerialNumberNamesWhereTheSerialIsRead) {
  auto describe = reinterpret_cast<DescribeSerialNumberFn>(dlsym(library_, "DescribeSerialNumber"));
  ASSERT_NE(describe, nullptr);
  for (int32_t drive : {0, 1, 4096, -1}) {
    SCOPED_TRACE(drive);
    std::string text;
    bool has_serial = Call(drive, &text) > 0;
    VornixSerialOrigin origin;
    // Filled with a non-zero byte, so the NULs searched for below must have been written by the
    // call. All three texts have to be terminated even when the call answers 0.
    std::memset(&origin, 0xA5, sizeof origin);
    EXPECT_EQ(describe(drive, &origin), has_serial ? 1 : 0);
    EXPECT_NE(std::memchr(origin.disk, 0, sizeof origin.disk), nullptr);
    EXPECT_NE(std::memchr(origin.choice, 0, sizeof origin.choice), nullptr);
    EXPECT_NE(std::memchr(origin.source, 0, sizeof origin.source), nullptr);
    // The source is the field that follows the serial. A disk may be named without one, so the
    // disk name is required only when there is a serial.
    EXPECT_EQ(origin.source[0] != '\0', has_serial);
    if (has_serial) {
      EXPECT_NE(origin.disk[0], '\0');
      EXPECT_EQ(access(origin.source, F_OK), 0) << origin.source;
    }
    // Drive 0 has two ways to be chosen: it holds "/", or root's disk was not found and the first
    // fixed disk stands in.
    if (drive == 0 && origin.disk[0] != '\0') {
      EXPECT_TRUE(std::strcmp(origin.choice, "holds /") == 0 ||
                  std::strcmp(origin.choice, "first fixed disk") == 0)
          << origin.choice;
    }
  }
}

}  // namespace
