#include "text/dotted_quad.h"

#include <cstring>

namespace vornix {
namespace {

constexpr int kSlots = 4;
// A component followed by a "." is read from at most this many characters,
// the room the conversion has for one component.
constexpr size_t kMaxComponent = 29;

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// atol over [begin, end), keeping only the low 8 bits. The arithmetic wraps
// instead of overflowing, so even absurdly long digit runs stay defined: the
// result is the low 8 bits of the exact number.
uint8_t ConvertComponent(const char* begin, const char* end) {
  const char* p = begin;
  while (p < end && IsBlank(*p)) ++p;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  uint8_t value = 0;
  for (; p < end && *p >= '0' && *p <= '9'; ++p) {
    value = static_cast<uint8_t>(value * 10u + static_cast<unsigned>(*p - '0'));
  }
  return negative ? static_cast<uint8_t>(0u - value) : value;
}

}  // namespace

DottedQuadValue ParseDottedQuad(const char* text) {
  uint8_t slots[kSlots] = {0, 0, 0, 0};
  int slot = 0;
  const char* rest = text;
  // Components ended by a "." fill the first three slots; the fourth slot
  // takes whatever follows the third ".". Text with more components is
  // outside the contract: its tail is read as the fourth component, and
  // conversion stops at its first ".", so "1.2.3.4.5" gives 1.2.3.4.
  for (const char* dot; slot < kSlots - 1 && (dot = std::strchr(rest, '.')) != nullptr;
       rest = dot + 1) {
    size_t length = static_cast<size_t>(dot - rest);
    if (length > kMaxComponent) length = kMaxComponent;
    slots[slot++] = ConvertComponent(rest, rest + length);
  }
  slots[slot] = ConvertComponent(rest, rest + std::strlen(rest));
  return static_cast<DottedQuadValue>(slots[0]) << 24 |
         static_cast<DottedQuadValue>(slots[1]) << 16 |
         static_cast<DottedQuadValue>(slots[2]) << 8 | slots[3];
}

}  // namespace vornix
