// The adapter records' text fields on any text and field size, checked by
// what the copy must be: the start of the text before its first NUL, at
// most the field's size less one, NUL-terminated, inside the field; whole
// when it fits; and when it is cut, the bytes left out at the cut are only
// the start of a character that did not fit (a UTF-8 lead byte and its
// continuation bytes), never a whole character or a byte that leads none.
#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "fuzz_input.h"
#include "utf8_field.h"

namespace {

using vornix::fuzz::Require;

bool IsContinuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

// The length of the character a lead byte starts: 0 for a byte that leads
// none (a continuation byte, or 0xF8 to 0xFF).
size_t LeadLength(unsigned char c) {
  return c < 0x80 ? 1 : c < 0xC0 ? 0 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : c < 0xF8 ? 4 : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  size_t field_bytes = 1 + data[0] % 140;
  std::string_view raw(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string_view text = raw.substr(0, raw.find('\0'));
  constexpr size_t kGuard = 8;
  std::vector<char> block(field_bytes + 2 * kGuard, '\xA5');
  char* field = block.data() + kGuard;
  vornix::adapters::CopyUtf8Field(raw, field, field_bytes);
  Require(std::all_of(block.begin(), block.begin() + kGuard, [](char c) { return c == '\xA5'; }) &&
              std::all_of(block.end() - kGuard, block.end(), [](char c) { return c == '\xA5'; }),
          "the copy stays inside the field");
  size_t kept = strnlen(field, field_bytes);
  Require(kept < field_bytes, "the copy ends with a NUL inside the field");
  Require(text.substr(0, kept) == std::string_view(field, kept), "the copy is the text's start");
  size_t room = field_bytes - 1;
  if (text.size() <= room) {
    Require(kept == text.size(), "a text that fits is copied whole");
    return 0;
  }
  // Cut: what was left out before the room's end is one character's start.
  std::string_view dropped = text.substr(kept, room - kept);
  Require(dropped.size() <= 3, "at most a partial character is dropped");
  if (!dropped.empty()) {
    auto lead = static_cast<unsigned char>(dropped[0]);
    Require(LeadLength(lead) > dropped.size() &&
                std::all_of(dropped.begin() + 1, dropped.end(),
                            [](char c) { return IsContinuation(static_cast<unsigned char>(c)); }),
            "only a character that would straddle the end is dropped");
    Require(kept + LeadLength(lead) > room, "the dropped character does not fit");
  }
  return 0;
}
