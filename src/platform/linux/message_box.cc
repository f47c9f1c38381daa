#include "message_box.h"

#include <iconv.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

extern char** environ;

namespace vornix::linux_platform {
namespace {

bool HasDisplay() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

// Runs a dialog program with argv (no shell, so the texts are never
// interpreted) and waits until the user dismisses it. False when no dialog
// could be shown.
bool RunDialog(char* const argv[]) {
  pid_t child;
  if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv, environ) != 0) return false;
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return true;  // the host reaps its children itself
  }
  // zenity answers 0 for OK and 1 for a closed window; anything else means
  // it could not show the dialog (no usable display, say).
  return WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 1);
}

bool ShowDialog(const std::string& text, const std::string& caption, unsigned style) {
  std::string title = "--title=" + caption;
  std::string body = "--text=" + text;
  const char* kind = (style & kStyleIconError) != 0 ? "--error" : "--info";
  const char* zenity[] = {"zenity", kind, "--no-markup", title.c_str(), body.c_str(), nullptr};
  if (RunDialog(const_cast<char* const*>(zenity))) return true;
  const char* kdialog_kind = (style & kStyleIconError) != 0 ? "--error" : "--msgbox";
  const char* kdialog[] = {"kdialog",    "--title",    caption.c_str(),
                           kdialog_kind, text.c_str(), nullptr};
  return RunDialog(const_cast<char* const*>(kdialog));
}

}  // namespace

std::string GbkToUtf8(const char* text) {
  std::string out;
  iconv_t converter = iconv_open("UTF-8", "GBK");
  if (converter == reinterpret_cast<iconv_t>(-1)) return text;
  char* in = const_cast<char*>(text);
  size_t in_left = std::strlen(text);
  char chunk[256];
  while (in_left > 0) {
    char* to = chunk;
    size_t to_left = sizeof chunk;
    size_t done = iconv(converter, &in, &in_left, &to, &to_left);
    out.append(chunk, static_cast<size_t>(to - chunk));
    if (done == static_cast<size_t>(-1) && errno != E2BIG) {
      out += "\xEF\xBF\xBD";  // an invalid or cut sequence: skip one byte
      ++in;
      --in_left;
    }
  }
  iconv_close(converter);
  return out;
}

void ShowMessage(void*, const char* text, const char* caption, unsigned style) {
  std::string utf8_text = GbkToUtf8(text);
  std::string utf8_caption = GbkToUtf8(caption);
  if (HasDisplay() && ShowDialog(utf8_text, utf8_caption, style)) return;
  std::string line = utf8_caption + ": " + utf8_text + "\n";
  // One write, so lines of concurrent calls do not interleave.
  if (write(STDERR_FILENO, line.data(), line.size()) < 0) {
    // Nothing else can be done with a closed stderr.
  }
}

}  // namespace vornix::linux_platform
