// FoldSerialText on any text, checked by what its answer must be rather
// than by working it out again: known texts give their written-down
// values; '-' is passed over wherever it stands; case and the characters
// that count as zero do not matter; a character appended to a short text
// shifts it one decimal place, and only the last 64 counting characters of
// a long one count (10^64 is a multiple of 2^64). GetDiskSerialID reads at
// most the first 49 characters of what the provider wrote.
#include <cstring>
#include <string>
#include <string_view>

#include "fake_platform.h"
#include "fuzz_input.h"
#include "identity/disk_serial.h"

namespace {

using vornix::FoldSerialText;
using vornix::fuzz::Require;

// Worked out by hand from the rule in disk_serial.h.
struct KnownText {
  std::string text;
  uint64_t fold;
};

const KnownText kKnownTexts[] = {
    {"", 0},
    {"7", 7},
    {"A1", 101},
    {"z-9", 359},
    {"268435455", 0x0FFFFFFF},  // the largest value kept as it is
    {"268435456", 0},           // the smallest one reduced
    {"999999999", 999999999 - 3 * 0x10000000ull},
    {"9223372036854775808", 0x8000000000000000ull},  // 2^63: reads as negative, kept
    {"18446744073709551616", 0},                     // 2^64 wraps to 0
    {"18446744073709551615", 0xFFFFFFFFFFFFFFFFull},
};

void CheckKnownTexts() {
  static bool checked = false;
  if (checked) return;
  checked = true;
  for (const KnownText& known : kKnownTexts) {
    Require(FoldSerialText(known.text.c_str()) == known.fold, "a known text folds to its value");
  }
}

uint64_t Fold(const std::string& text) {
  return FoldSerialText(text.c_str());
}

bool CountsAsZero(char c) {
  return !std::strchr("123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-", c);
}

// The characters that count (all but '-').
size_t Counting(std::string_view text) {
  size_t count = 0;
  for (char c : text) count += c != '-';
  return count;
}

void CheckSeparatorsAndCase(const std::string& text, size_t where) {
  uint64_t fold = Fold(text);
  std::string without = text, with = text, folded_case = text;
  std::erase(without, '-');
  Require(Fold(without) == fold, "removing every '-' leaves the fold");
  with.insert(where % (text.size() + 1), 1, '-');
  Require(Fold(with) == fold, "inserting a '-' leaves the fold");
  for (char& c : folded_case) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (CountsAsZero(c)) c = '0';
  }
  Require(Fold(folded_case) == fold, "case and zero-valued characters do not matter");
}

void CheckSuffixes(const std::string& text, char digit) {
  uint64_t fold = Fold(text);
  // Seven counting characters are worth at most 35 * 1111111, so neither
  // that value nor ten times it plus a digit leaves 63 bits.
  if (Counting(text) <= 7) {
    uint64_t shifted = fold * 10 + static_cast<uint64_t>(digit - '0');
    if (shifted > 0x0FFFFFFF) shifted %= 0x10000000;
    Require(Fold(text + digit) == shifted, "a digit appended to a short text shifts it");
  }
  Require(Fold(text + std::string(64, '0')) == 0, "64 zeros appended fold anything to 0");
  // Drop what stands before the last 64 counting characters.
  size_t counted = 0, start = text.size();
  while (start > 0 && counted < 64) counted += text[--start] != '-';
  if (counted == 64) {
    Require(Fold(text.substr(start)) == fold, "only the last 64 counting characters count");
  }
}

// What GetDiskSerialID makes of a provider that writes text (at most 50
// bytes, so a 50-byte text leaves no NUL).
uint32_t SerialIdOf(const std::string& text) {
  vornix::testing::FakePlatform fake;
  fake.script.serial = {1, text};
  ComputerIDRecord id = {};
  Require(vornix::GetDiskSerialID(fake.platform(), &id, 0) == 1, "a serial is read");
  uint32_t number = 0;
  for (int i = 0; i < 4; ++i) number |= uint32_t{id.number[i]} << (8 * i);
  return number;
}

void CheckSerialCut(const std::string& text) {
  std::string serial = text.substr(0, 50);
  if (serial.starts_with("WD-W")) return;  // folded from its sixth character
  uint32_t number = SerialIdOf(serial);
  Require(number == static_cast<uint32_t>(Fold(serial.substr(0, 49))),
          "the identity holds the fold of the serial's first 49 characters");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckKnownTexts();
  std::vector<char> bytes = vornix::fuzz::TextOf(data, size);
  std::string text(bytes.data());
  char digit = static_cast<char>('0' + (size % 10));
  CheckSeparatorsAndCase(text, size > 0 ? data[0] : 0);
  CheckSuffixes(text, digit);
  CheckSerialCut(text);
  return 0;
}
