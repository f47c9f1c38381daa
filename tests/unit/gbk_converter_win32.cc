// GBK to UTF-8 through code page 936, strictly: a byte that does not
// convert fails the whole text.
#include <windows.h>

#include "readable_messages.h"

namespace vornix::testing {

std::string Utf8FromGbk(const std::string& gbk) {
  if (gbk.empty()) return "";
  int length = static_cast<int>(gbk.size());
  int wide_length = MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, gbk.data(), length, nullptr, 0);
  if (wide_length == 0) return "(not GBK)";
  std::wstring wide(static_cast<size_t>(wide_length), L'\0');
  MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, gbk.data(), length, wide.data(), wide_length);
  int utf8_length =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_length, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(utf8_length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_length, out.data(), utf8_length, nullptr,
                      nullptr);
  return out;
}

}  // namespace vornix::testing
