/*
 * Strips the padding around a raw serial and copies the result, cut to the provider's limit, into
 * a buffer of at least kMaxSerialLength + 1 bytes.
 */
#include "serial_text.h"

#include <cstring>

namespace vornix::diskserial {
namespace {

bool IsPadding(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\0';
}

}  // namespace

std::string TrimSerial(std::string_view raw) {
  size_t begin = 0;
  while (begin < raw.size() && IsPadding(raw[begin])) ++begin;
  // The search starts after the leading padding, since NULs may be part of it: two NULs, "AB12", a
  // NUL and "x" give "AB12".
  size_t end = raw.find('\0', begin);
  if (end == std::string_view::npos) end = raw.size();
  while (end > begin && IsPadding(raw[end - 1])) --end;
  return std::string(raw.substr(begin, end - begin));
}

int32_t WriteSerial(const std::string& text, char* buffer) {
  std::string fitted = TrimSerial(std::string_view(text).substr(0, kMaxSerialLength));
  if (fitted.empty()) return 0;
  std::memcpy(buffer, fitted.c_str(), fitted.size() + 1);
  return static_cast<int32_t>(fitted.size());
}

}  // namespace vornix::diskserial
