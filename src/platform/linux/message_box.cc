// Message boxes on Linux: the texts in UTF-8, shown in a real modal dialog
// when a graphical display is there, else written to stderr as one line
// "caption: text". The message is never lost: when it is not known whether
// a dialog showed it, the line is written as well.
#include <spawn.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "core/messages.h"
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

// "caption: text" and a line end, in one system call (so lines of
// concurrent calls do not interleave) and without the heap.
void WriteLine(const char* text, const char* caption) {
  iovec parts[] = {{const_cast<char*>(caption), std::strlen(caption)},
                   {const_cast<char*>(": "), 2},
                   {const_cast<char*>(text), std::strlen(text)},
                   {const_cast<char*>("\n"), 1}};
  if (writev(STDERR_FILENO, parts, sizeof parts / sizeof parts[0]) < 0) {
    // Nothing else can be done with a closed stderr.
  }
}

// The text as it can be shown without memory: its stored UTF-8 form, else
// its ASCII with every other byte as '?' in buffer (never raw GBK).
const char* ShowableWithoutMemory(const char* text, char* buffer, size_t size) {
  if (const char* stored = messages::StoredUtf8(text)) return stored;
  size_t length = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
       *p != 0 && length + 1 < size; ++p) {
    buffer[length++] = *p < 0x80 ? static_cast<char>(*p) : '?';
  }
  buffer[length] = '\0';
  return buffer;
}

void ShowReadable(const char* text, const char* caption, unsigned style) {
  std::string readable_text = ReadableText(text);
  std::string readable_caption = ReadableText(caption);
  // A message twice is better than none: only a dialog known to have been
  // dismissed spares the line.
  if (HasDisplay() && ShowDialog(readable_text, readable_caption, style) == Dialog::kShown) return;
  WriteLine(readable_text.c_str(), readable_caption.c_str());
}

}  // namespace

void ShowMessage(void*, const char* text, const char* caption, unsigned style) {
  // No exception may leave the module, and the message is never lost: when
  // there is no memory for the converted texts or a dialog's arguments, the
  // stderr line is written from the stored forms.
  try {
    ShowReadable(text, caption, style);
  } catch (const std::bad_alloc&) {
    char text_buffer[512], caption_buffer[64];
    WriteLine(ShowableWithoutMemory(text, text_buffer, sizeof text_buffer),
              ShowableWithoutMemory(caption, caption_buffer, sizeof caption_buffer));
  }
}

}  // namespace vornix::os
