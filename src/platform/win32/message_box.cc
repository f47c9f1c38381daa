#include "message_box.h"

#include <windows.h>

namespace vornix::win32 {

void ShowMessage(void*, const char* text, const char* caption, unsigned style) {
  MessageBoxA(nullptr, text, caption, style);
}

}  // namespace vornix::win32
