// The Linux message box when no converter can be had: iconv_open fails here
// as it does without descriptors, memory or gconv modules. This program's
// own iconv_open stands in for the C library's (the platform layer is
// linked into it statically, so its calls bind to this one).
#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "core/messages.h"
#include "gbk_text.h"
#include "platform/os.h"
#include "stderr_capture.h"

extern "C" iconv_t iconv_open(const char*, const char*) {
  errno = EMFILE;
  return reinterpret_cast<iconv_t>(-1);
}

namespace vornix::linux_platform {
namespace {

using vornix::testing::CaptureStderr;

TEST(NoConverter, EveryStoredTextStillReachesStderrReadable) {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  const char* caption = messages::StoredUtf8(messages::kCaptionError);
  ASSERT_NE(caption, nullptr);
  for (size_t i = 0; i < messages::kStoredTextCount; ++i) {
    const messages::StoredText& stored = messages::kStoredTexts[i];
    SCOPED_TRACE(stored.utf8);
    std::string shown = CaptureStderr(
        [&] { os::ShowMessage(nullptr, stored.gbk, messages::kCaptionError, kStyleIconError); });
    EXPECT_EQ(shown, std::string(caption) + ": " + stored.utf8 + "\n");
  }
}

TEST(NoConverter, AnyOtherTextKeepsItsAsciiAndNoRawByte) {
  EXPECT_EQ(GbkToUtf8("ab\xB4\xED-c"), "ab\xEF\xBF\xBD\xEF\xBF\xBD-c");
  EXPECT_EQ(GbkToUtf8(""), "");
}

}  // namespace
}  // namespace vornix::linux_platform
