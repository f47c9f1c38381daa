/*
 * Converts between raw values and the text that the subcommands print or read. The functions keep
 * no state, and IPv4 values have the first octet on top in both directions.
 */
#include "output.h"

#include <cstdio>

namespace vornix_info {

namespace {

// Two hex digits a byte (digits "0123456789abcdef" or upper case), joined by
// separator.
std::string HexBytes(const unsigned char* bytes, size_t length, const char* digits,
                     char separator) {
  std::string out;
  for (size_t i = 0; i < length; ++i) {
    if (i != 0) out += separator;
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 0x0F];
  }
  return out;
}

}  // namespace

std::string FormatMac(const unsigned char* bytes, size_t length) {
  return HexBytes(bytes, length, "0123456789abcdef", '-');
}

std::string FormatHex(const unsigned char* bytes, size_t length) {
  return HexBytes(bytes, length, "0123456789ABCDEF", ' ');
}

std::optional<uint32_t> ParseIpv4(const std::string& text) {
  uint32_t value = 0;
  int octets = 0;
  size_t i = 0;
  while (octets < 4) {
    size_t start = i;
    unsigned octet = 0;
    // Stopping after three digits keeps the octet at 999 or less; a fourth digit then fails the
    // check for a dot or for the end.
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - start < 3) {
      octet = octet * 10 + static_cast<unsigned>(text[i++] - '0');
    }
    // An empty octet, as in "1..2.3", leaves i at start.
    if (i == start || octet > 255) return std::nullopt;
    value = value << 8 | octet;
    if (++octets < 4) {
      if (i >= text.size() || text[i] != '.') return std::nullopt;
      ++i;
    }
  }
  if (i != text.size()) return std::nullopt;
  return value;
}

std::string FormatIpv4(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", value >> 24, (value >> 16) & 0xFF,
                (value >> 8) & 0xFF, value & 0xFF);
  return text;
}

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

}  // namespace vornix_info
