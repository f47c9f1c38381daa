// FoldSerialText on any text, against the folding rules written out with
// exact 128-bit arithmetic and an explicit modulo 2^64.
#include <vector>

#include "fuzz_input.h"
#include "identity/disk_serial.h"

namespace {

unsigned DigitOf(unsigned char c) {
  if (c >= '1' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  return 0;  // '0', blanks, punctuation, bytes of 0x80 and above
}

uint64_t ReferenceFold(const char* text) {
  const unsigned __int128 kModulus = static_cast<unsigned __int128>(1) << 64;
  unsigned __int128 value = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == '-') continue;
    value = (value * 10 + DigitOf(static_cast<unsigned char>(*p))) % kModulus;
  }
  auto folded = static_cast<uint64_t>(value);
  bool top_bit_set = (folded >> 63) != 0;  // negative when read as signed
  if (!top_bit_set && folded > 0x0FFFFFFFu) folded %= 0x10000000u;
  return folded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<char> text = vornix::fuzz::TextOf(data, size);
  vornix::fuzz::Require(vornix::FoldSerialText(text.data()) == ReferenceFold(text.data()),
                        "FoldSerialText agrees with the reference fold");
  return 0;
}
