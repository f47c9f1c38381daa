// The disk-serial providers' text rules on any bytes: the Linux provider's
// TrimSerial and WriteSerial, and the Windows provider's CopyTrimmedSerial
// (plain C++, so it is fuzzed here too). Each writes into the caller's
// 50-byte buffer, which sits between guard bytes that must stay as they were.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "diskserial/linux/serial_text.h"
#include "diskserial/win32/serial_text.h"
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

bool IsPadding(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\0';
}

// trimmed is raw's text: no padding at either end, no NUL, and found in raw.
void CheckTrimmed(std::string_view raw, const std::string& trimmed) {
  Require(trimmed.find('\0') == std::string::npos, "a trimmed serial has no NUL");
  Require(trimmed.empty() || (!IsPadding(trimmed.front()) && !IsPadding(trimmed.back())),
          "a trimmed serial has no padding at its ends");
  Require(raw.find(trimmed) != std::string_view::npos, "a trimmed serial is part of the raw text");
}

void CheckWriteSerial(const std::string& text) {
  GuardedBuffer guarded;
  int32_t written = vornix::diskserial::WriteSerial(text, guarded.buffer());
  Require(guarded.GuardsIntact(), "WriteSerial stays inside the 50 bytes");
  Require(written >= 0 && written <= 49, "WriteSerial writes at most 49 characters");
  const char* out = guarded.buffer();
  if (written == 0) {
    Require(std::all_of(out, out + kBuffer, [](char c) { return c == kUntouched; }),
            "WriteSerial writes nothing when nothing remains");
    return;
  }
  std::string expected = vornix::diskserial::TrimSerial(std::string_view(text).substr(0, 49));
  Require(std::string_view(out, static_cast<size_t>(written)) == expected && out[written] == '\0',
          "WriteSerial writes the trimmed text and its NUL");
  Require(std::all_of(out + written + 1, out + kBuffer, [](char c) { return c == kUntouched; }),
          "WriteSerial leaves the bytes after the NUL");
}

void CheckCopyTrimmed(const uint8_t* data, size_t size) {
  // The provider's text in a block of exactly its length, without a NUL
  // (a block of its own even when empty, as a caller's buffer is).
  std::unique_ptr<char[]> text(new char[size]);
  std::memcpy(text.get(), data, size);
  GuardedBuffer guarded;
  size_t copied =
      vornix::diskserial::CopyTrimmedSerial(text.get(), size, guarded.buffer(), kBuffer);
  Require(guarded.GuardsIntact(), "CopyTrimmedSerial stays inside the 50 bytes");
  Require(copied <= kBuffer - 1 && guarded.buffer()[copied] == '\0',
          "CopyTrimmedSerial writes at most 49 characters and a NUL");
  Require(std::strlen(guarded.buffer()) == copied, "CopyTrimmedSerial copies no NUL");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string raw(reinterpret_cast<const char*>(data), size);
  CheckTrimmed(raw, vornix::diskserial::TrimSerial(raw));
  CheckWriteSerial(raw);
  CheckCopyTrimmed(data, size);
  return 0;
}
