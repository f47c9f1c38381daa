/*
 * Cuts a serial field at its NUL, trims blanks from both ends and copies what fits.
 */
#include "serial_text.h"

#include <cstring>

namespace vornix::diskserial {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

size_t CopyTrimmedSerial(const char* text, size_t length, char* out, size_t room) {
  length = strnlen(text, length);
  size_t begin = 0;
  while (begin < length && IsBlank(text[begin])) ++begin;
  size_t end = length;
  while (end > begin && IsBlank(text[end - 1])) --end;
  // room must be at least 1, as room - 1 is unsigned. With room 4, "  ABCDE " gives "ABC" and 3.
  size_t copied = end - begin < room - 1 ? end - begin : room - 1;
  std::memcpy(out, text + begin, copied);
  out[copied] = '\0';
  return copied;
}

}  // namespace vornix::diskserial
