// GBK texts made readable on a UTF-8 terminal or desktop.
#pragma once

#include <string>

namespace vornix::linux_platform {

// GBK to UTF-8 through iconv; bytes that do not convert are shown as
// U+FFFD. When no converter can be had (no descriptors, no memory, no gconv
// modules), ASCII is kept and every other byte is shown as U+FFFD: never the
// raw GBK bytes.
std::string GbkToUtf8(const char* text);

// A text the module shows, in UTF-8: the stored UTF-8 form of a stored text
// (no converter needed), else GbkToUtf8.
std::string ReadableText(const char* text);

}  // namespace vornix::linux_platform
