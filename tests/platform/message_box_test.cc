/*
 * Checks how the GBK message texts become UTF-8, and what ShowMessage writes when no display is
 * set. The conversion tests compare strings directly, while the last one points standard error at
 * a pipe for the length of one call.
 */
#include "gbk_text.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "core/messages.h"
#include "platform/os.h"

namespace vornix::linux_platform {
namespace {

TEST(GbkToUtf8, ConvertsEveryStoredText) {
  struct {
    const char* gbk;
    const char* utf8;
  } cases[] = {
      {messages::kCaptionError, "错误"},
      {messages::kIphlpapiNotFound, "iphlpapi.dll动态库文件没找到！"},
      {messages::kLoadGetAdaptersInfo, "加载函数GetAdaptersInfo()失败！"},
      {messages::kAllocationFailed, "内存分配失败！"},
      {messages::kCallGetAdaptersInfo, "调用函数GetAdaptersInfo()失败！"},
      {messages::kLoadSendARP, "加载函数SendARP()失败！"},
      {messages::kGetSerialNumberError, "GetProcAddress HMODULE hmodle GetSerialNumber Error"},
  };
  for (const auto& c : cases) EXPECT_EQ(GbkToUtf8(c.gbk), c.utf8);
}

TEST(ReadableText, FindsStoredTextsByTheirBytesAndConvertsAnyOther) {
  // The copy has its own address, so a lookup that compared pointers instead of bytes would not
  // recognise it as a stored text.
  std::string copy = messages::kLoadSendARP;  // equal bytes at another address
  EXPECT_EQ(ReadableText(copy.c_str()), "加载函数SendARP()失败！");
  EXPECT_EQ(ReadableText("\xB4\xED"), "错");
  EXPECT_EQ(ReadableText("plain"), "plain");
}

TEST(GbkToUtf8, KeepsGoingPastBytesThatDoNotConvert) {
  // A lone lead byte at the end, and one in the middle, become U+FFFD.
  EXPECT_EQ(GbkToUtf8("ab\xB4"), "ab\xEF\xBF\xBD");
  EXPECT_EQ(GbkToUtf8("\xFF"
                      "ok"),
            "\xEF\xBF\xBDok");
}

// Without a display the message is one line on standard error.
TEST(ShowMessage, WritesOneLineToStderrWithoutADisplay) {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  int saved = dup(STDERR_FILENO);
  dup2(pipe_fds[1], STDERR_FILENO);
  os::ShowMessage(nullptr, messages::kIphlpapiNotFound, messages::kCaptionError, kStyleIconError);
  // Standard error is restored before any assertion.
  dup2(saved, STDERR_FILENO);
  close(saved);
  // With the last write end closed, the read below returns 0 if nothing was written, instead of
  // blocking. ShowMessage has returned by then, so its whole line already waits in the pipe.
  close(pipe_fds[1]);
  char buffer[256];
  ssize_t got = read(pipe_fds[0], buffer, sizeof buffer);
  close(pipe_fds[0]);
  ASSERT_GT(got, 0);
  EXPECT_EQ(std::string(buffer, static_cast<size_t>(got)),
            "错误: iphlpapi.dll动态库文件没找到！\n");
}

}  // namespace
}  // namespace vornix::linux_platform
