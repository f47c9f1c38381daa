/*
 * Writes each byte as two digits, high nibble first, with separator only between bytes; zero
 * length gives an empty text.
 */
#include "common/hex_text.h"

namespace vornix {

std::string HexText(const unsigned char* bytes, size_t length, char separator) {
  constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (size_t i = 0; i < length; ++i) {
    if (i != 0) text += separator;
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0x0F];
  }
  return text;
}

}  // namespace vornix
