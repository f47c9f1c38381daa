// Shown messages as a person reads them: the GBK bytes that the core hands
// to the message box, converted to UTF-8 by the system's own converter
// (iconv on Linux, code page 936 on Windows), so that tests compare them
// with the texts written out in UTF-8.
#pragma once

#include <string>
#include <vector>

#include "fake_platform.h"

namespace vornix::testing {

// The GBK text in UTF-8; "(not GBK)" when it does not convert.
std::string Utf8FromGbk(const std::string& gbk);

// The messages with text and caption converted.
std::vector<ShownMessage> Readable(const std::vector<ShownMessage>& shown);

}  // namespace vornix::testing
