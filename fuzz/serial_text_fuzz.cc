// The disk-serial providers' one text rule on any bytes, checked by what
// its answer must be rather than by working it out again: TrimSerial gives
// a part of the text before the first NUL with only blanks around it, and
// WriteSerial puts at most 49 characters of that and a NUL into the
// caller's 50-byte buffer, which sits between guard bytes that must stay
// as they were.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "diskserial/serial_text.h"
#include "fuzz_input.h"
#include "vornix/diskserial.h"

namespace {

using vornix::fuzz::Require;

constexpr size_t kBuffer = VORNIX_SERIAL_BUFFER_SIZE;
constexpr size_t kGuard = 16;
constexpr char kGuardByte = '\xA5';
constexpr char kUntouched = '\xEE';

// The caller's buffer with guards on both sides.
struct GuardedBuffer {
  char bytes[kGuard + kBuffer + kGuard];
  GuardedBuffer() {
    std::memset(bytes, kGuardByte, sizeof bytes);
    std::memset(buffer(), kUntouched, kBuffer);
  }
  char* buffer() { return bytes + kGuard; }
  bool GuardsIntact() const {
    auto guard = [](char c) { return c == kGuardByte; };
    return std::all_of(bytes, bytes + kGuard, guard) &&
           std::all_of(bytes + kGuard + kBuffer, bytes + sizeof bytes, guard);
  }
};

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool AllBlank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), IsBlank);
}

// trimmed lies inside raw's text before its first NUL, and what it leaves
// out on either side is blanks only.
void CheckTrimmed(std::string_view raw, std::string_view trimmed) {
  std::string_view text = raw.substr(0, raw.find('\0'));
  if (trimmed.empty()) {
    Require(AllBlank(text), "only a blank text trims to nothing");
    return;
  }
  Require(trimmed.data() >= text.data() && trimmed.data() + trimmed.size() <= text.end(),
          "a trimmed serial is part of the text before the first NUL");
  Require(!IsBlank(trimmed.front()) && !IsBlank(trimmed.back()),
          "a trimmed serial has no blank at its ends");
  size_t begin = static_cast<size_t>(trimmed.data() - text.data());
  Require(AllBlank(text.substr(0, begin)) && AllBlank(text.substr(begin + trimmed.size())),
          "only blanks are trimmed");
}

void CheckWritten(std::string_view raw, std::string_view trimmed) {
  GuardedBuffer guarded;
  const char* out = guarded.buffer();
  int32_t written = vornix::diskserial::WriteSerial(raw, guarded.buffer());
  Require(guarded.GuardsIntact(), "WriteSerial stays inside the 50 bytes");
  Require(written >= 0 && written <= 49, "WriteSerial writes at most 49 characters");
  size_t length = static_cast<size_t>(written);
  if (written == 0) {
    Require(std::all_of(out, out + kBuffer, [](char c) { return c == kUntouched; }),
            "WriteSerial writes nothing when nothing remains");
    Require(AllBlank(trimmed.substr(0, 49)), "WriteSerial gives up only on a blank text");
    return;
  }
  std::string_view text(out, length);
  Require(out[length] == '\0', "WriteSerial ends the text with a NUL");
  Require(trimmed.substr(0, length) == text, "WriteSerial writes the start of the trimmed text");
  Require(!IsBlank(text.back()), "WriteSerial leaves no blank at the end");
  Require(AllBlank(trimmed.substr(length, 49 - std::min<size_t>(length, 49))),
          "WriteSerial drops only blanks within the first 49 characters");
  Require(std::all_of(out + length + 1, out + kBuffer, [](char c) { return c == kUntouched; }),
          "WriteSerial leaves the bytes after the NUL");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view raw(reinterpret_cast<const char*>(data), size);
  std::string_view trimmed = vornix::diskserial::TrimSerial(raw);
  CheckTrimmed(raw, trimmed);
  CheckWritten(raw, trimmed);
  return 0;
}
