#include "utf8_field.h"

#include <cstring>

namespace vornix::adapters {
namespace {

bool IsContinuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The length of the character whose lead byte is lead (1 for a stray byte).
size_t SequenceLength(char lead) {
  auto byte = static_cast<unsigned char>(lead);
  if (byte >= 0xF0 && byte < 0xF8) return 4;
  if (byte >= 0xE0) return byte < 0xF0 ? 3 : 1;
  if (byte >= 0xC0) return 2;
  return 1;
}

// The longest prefix of text no longer than limit that ends on a character
// boundary: the last kept lead byte and the bytes after it must make its
// whole character, or the character is dropped.
size_t WholeCharacters(std::string_view text, size_t limit) {
  if (text.size() <= limit) return text.size();
  for (size_t kept = 1; kept <= 4 && kept <= limit; ++kept) {
    char c = text[limit - kept];
    if (!IsContinuation(c)) return SequenceLength(c) > kept ? limit - kept : limit;
  }
  return limit;  // not UTF-8 at all: any cut will do
}

}  // namespace

void CopyUtf8Field(std::string_view text, char* field, size_t field_bytes) {
  size_t length = WholeCharacters(text.substr(0, text.find('\0')), field_bytes - 1);
  std::memcpy(field, text.data(), length);
  field[length] = '\0';
}

}  // namespace vornix::adapters
