/*
 * Turns the first disk's serial text into the record's number: a library loaded for this call
 * fills a local buffer, the text is folded to an integer, and its low four bytes are stored with
 * the tag. The record is written only after the steps that can fail, and a guard releases the
 * library on each exit after a successful load.
 */
#include "identity/disk_serial.h"

#include <cstring>

#include "core/caller_memory.h"
#include "core/loaded_library.h"
#include "core/messages.h"
#include "release_guard.h"
#include "vornix/diskserial.h"

namespace vornix {
namespace {

constexpr char kFileName[] = "diskserial.dll";
constexpr char kGetSerialNumber[] = "GetSerialNumber";
constexpr int32_t kFirstDisk = 0;
// Serials of this prefix are folded from their sixth character on.
constexpr char kSkippedPrefix[] = "WD-W";
// One more than the prefix length, so the character after the prefix goes too: "WD-WX12" folds as
// "12".
constexpr size_t kSkippedLength = 5;

constexpr uint64_t kReductionLimit = 0x0FFFFFFF;
constexpr uint64_t kReductionModulus = 0x10000000;

// '0' needs no case of its own, since it falls through to 0 with the punctuation.
uint64_t DigitValue(unsigned char c) {
  if (c >= '1' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10u;
  if (c >= 'a' && c <= 'z') return c - 'a' + 10u;
  return 0;
}

}  // namespace

uint64_t FoldSerialText(const char* text) {
  uint64_t value = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != '\0'; ++p) {
    if (*p == '-') continue;
    // "A1-2" runs through 10, 101 and 1012. Letters carry into the higher digits, so "A0" and
    // "100" both give 100; long texts wrap modulo 2^64.
    value = value * 10u + DigitValue(*p);
  }
  // A value with the top bit set reads as negative and is kept as it is.
  if (static_cast<int64_t>(value) > static_cast<int64_t>(kReductionLimit)) {
    // 0x10000005 becomes 5, while 0x0FFFFFFF does not get here.
    value %= kReductionModulus;
  }
  return value;
}

int GetDiskSerialID(const Platform& platform, ComputerIDRecord* id, unsigned char tag) {
  char serial[VORNIX_SERIAL_BUFFER_SIZE];
  // For a serial of exactly "WD-W" the skip below lands one past the terminator, where this zero
  // fill ends the text unless the library wrote there.
  std::memset(serial, 0, sizeof serial);
  LoadedLibrary library = LoadForCall(platform, kFileName);
  if (library.handle == nullptr) return 0;
  ReleaseGuard guard(&ReleaseLoadedLibrary, &library);
  auto get_serial = reinterpret_cast<GetSerialNumberFn>(
      platform.resolve(platform.context, library.handle, kGetSerialNumber));
  if (get_serial == nullptr) return 0;
  // Zero and negative answers both count as failure, the only one for which this function shows a
  // message.
  if (get_serial(kFirstDisk, serial) <= 0) {
    platform.show_message(platform.context, messages::kGetSerialNumberError,
                          messages::kCaptionPlainError, kStyleOk);
    return 0;
  }
  // A library that filled the whole buffer without a NUL ends at its last byte.
  serial[sizeof serial - 1] = '\0';
  const char* text = std::memcmp(serial, kSkippedPrefix, sizeof kSkippedPrefix - 1) == 0
                         ? serial + kSkippedLength
                         : serial;
  uint64_t value = FoldSerialText(text);
  unsigned char number[4];
  for (int i = 0; i < 4; ++i) number[i] = static_cast<unsigned char>(value >> (8 * i));
  CopyToCaller(id->number, number, sizeof number);
  CopyToCaller(&id->tag, &tag, sizeof tag);
  return 1;
}

}  // namespace vornix
