// Message boxes on Linux: the texts in UTF-8, shown in a real modal dialog
// when a graphical display is there, else written to stderr as one line
// "caption: text". The message is never lost: when it is not known whether
// a dialog showed it, the line is written as well.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "gbk_text.h"
#include "platform/os.h"

extern char** environ;

namespace vornix::os {
namespace {

using linux_platform::ReadableText;

enum class Dialog {
  kShown,     // the user dismissed it
  kNotShown,  // no dialog program could show it
  kUnknown,   // it ran, but its answer is lost
};

bool HasDisplay() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

// Runs a dialog program with argv (no shell, so the texts are never
// interpreted) and waits until the user dismisses it.
Dialog RunDialog(char* const argv[]) {
  pid_t child;
  if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv, environ) != 0) {
    return Dialog::kNotShown;
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    // ECHILD: the host ignores SIGCHLD or reaps its children itself. The
    // wait still lasted until the dialog ended, but not how it ended.
    if (errno != EINTR) return Dialog::kUnknown;
  }
  // zenity answers 0 for OK and 1 for a closed window; anything else means
  // it could not show the dialog (no usable display, say).
  bool dismissed = WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 1);
  return dismissed ? Dialog::kShown : Dialog::kNotShown;
}

Dialog ShowDialog(const std::string& text, const std::string& caption, unsigned style) {
  std::string title = "--title=" + caption;
  std::string body = "--text=" + text;
  const char* kind = (style & kStyleIconError) != 0 ? "--error" : "--info";
  const char* zenity[] = {"zenity", kind, "--no-markup", title.c_str(), body.c_str(), nullptr};
  Dialog zenity_shown = RunDialog(const_cast<char* const*>(zenity));
  if (zenity_shown != Dialog::kNotShown) return zenity_shown;
  const char* kdialog_kind = (style & kStyleIconError) != 0 ? "--error" : "--msgbox";
  const char* kdialog[] = {"kdialog",    "--title",    caption.c_str(),
                           kdialog_kind, text.c_str(), nullptr};
  return RunDialog(const_cast<char* const*>(kdialog));
}

void WriteLine(const std::string& text, const std::string& caption) {
  std::string line = caption + ": " + text + "\n";
  // One write, so lines of concurrent calls do not interleave.
  if (write(STDERR_FILENO, line.data(), line.size()) < 0) {
    // Nothing else can be done with a closed stderr.
  }
}

}  // namespace

void ShowMessage(void*, const char* text, const char* caption, unsigned style) {
  std::string readable_text = ReadableText(text);
  std::string readable_caption = ReadableText(caption);
  // A message twice is better than none: only a dialog known to have been
  // dismissed spares the line.
  if (HasDisplay() && ShowDialog(readable_text, readable_caption, style) == Dialog::kShown) return;
  WriteLine(readable_text, readable_caption);
}

}  // namespace vornix::os
