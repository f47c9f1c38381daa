#include "serial_text.h"

#include <cstring>

namespace vornix::diskserial {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The first length characters of text, or all of it. substr would do, but
// it can throw, and diskserial.dll links no C++ runtime to throw with.
std::string_view Prefix(std::string_view text, size_t length) {
  return {text.data(), length < text.size() ? length : text.size()};
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

std::string_view TrimSerial(std::string_view raw) {
  return TrimBlanks(Prefix(raw, raw.find('\0')));
}

int32_t WriteSerial(std::string_view raw, char* buffer) {
  std::string_view text = TrimBlanks(Prefix(TrimSerial(raw), kMaxSerialLength));
  if (text.empty()) return 0;
  std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = '\0';
  return static_cast<int32_t>(text.size());
}

}  // namespace vornix::diskserial
