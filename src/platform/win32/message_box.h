#pragma once

namespace vornix::win32 {

// MessageBoxA with no owner window. The texts are GBK bytes, shown as such
// in the ANSI code page. Its answer is not read: it is -1, not 0, when no
// box could be shown, and the caller waits for nothing else anyway.
void ShowMessage(void* context, const char* text, const char* caption, unsigned style);

}  // namespace vornix::win32
