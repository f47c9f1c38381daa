// Message boxes on Linux: the GBK texts converted to UTF-8, shown in a real
// modal dialog when a graphical display is there, else written to stderr.
#pragma once

#include <string>

namespace vornix::linux_platform {

void ShowMessage(void* context, const char* text, const char* caption, unsigned style);

// GBK to UTF-8; bytes that do not convert are shown as U+FFFD.
std::string GbkToUtf8(const char* text);

}  // namespace vornix::linux_platform
