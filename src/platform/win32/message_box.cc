#include <windows.h>

#include "platform/os.h"

namespace vornix::os {

// MessageBoxA with no owner window. The texts are GBK bytes, shown as such
// in the ANSI code page. Its answer is not read: it is -1, not 0, when no
// box could be shown, and the caller waits for nothing else anyway.

void ShowMessage(void*, const char* text, const char* caption, unsigned style) {
  MessageBoxA(nullptr, text, caption, style);
}

}  // namespace vornix::os
