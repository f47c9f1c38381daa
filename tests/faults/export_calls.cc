/*
 * Calls one of the four exports on a buffer whose starting bytes are known and records the result,
 * so that an export which leaves the buffer alone can be told from one that writes to it.
 * CallExport makes the real call; FailureAnswer builds, without a call, what a failed one must
 * leave. The two are compared with operator==, so their sizes and starting bytes have to change
 * together.
 */
#include "export_calls.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace vornix::testing {
namespace {

constexpr unsigned char kFill = 0xEE;
constexpr unsigned char kTag = 0x5A;

bool Same(const unsigned char* a, const unsigned char* b, size_t size) {
  return std::memcmp(a, b, size) == 0;
}

}  // namespace

const char* ExportName(Export which) {
  switch (which) {
    case Export::kGetComputerID:
      return "GetComputerID";
    case Export::kGetIPMAC:
      return "GetIPMAC";
    case Export::kGetNameAndMAC:
      return "GetNameAndMAC";
    case Export::kGetReMoteIPMAC:
      return "GetReMoteIPMAC";
  }
  return "";
}

// Size is compared before the bytes, so Same reads only a length both answers share; whatever lies
// past size is ignored.
bool operator==(const Answer& a, const Answer& b) {
  return a.result == b.result && a.count == b.count && a.size == b.size &&
         Same(a.bytes, b.bytes, a.size);
}

Answer CallExport(const Exports& exports, Export which, uint32_t peer) {
  Answer answer;
  switch (which) {
    case Export::kGetComputerID:
      answer.size = sizeof(ComputerIDRecord);
      std::memset(answer.bytes, kFill, answer.size);
      answer.result =
          exports.GetComputerID(reinterpret_cast<ComputerIDRecord*>(answer.bytes), kTag);
      break;
    case Export::kGetIPMAC:
      answer.size = 8;
      std::memset(answer.bytes, kFill, answer.size);
      answer.result = exports.GetIPMAC(0, answer.bytes);
      break;
    case Export::kGetNameAndMAC:
      answer.size = sizeof answer.bytes;
      // An export that never sets count leaves -7, which cannot pass for the 0 in FailureAnswer.
      // The bytes keep the zeros of Answer's initializer here, as they do there.
      answer.count = -7;
      answer.result =
          exports.GetNameAndMAC(reinterpret_cast<NameAndMACRecord*>(answer.bytes), &answer.count);
      break;
    case Export::kGetReMoteIPMAC:
      answer.size = 6;
      std::memset(answer.bytes, kFill, answer.size);
      answer.result = exports.GetReMoteIPMAC(peer, answer.bytes);
      break;
  }
  return answer;
}

Answer FailureAnswer(Export which) {
  // Called from memory filled as CallExport fills it, left as it was.
  Answer answer;
  switch (which) {
    case Export::kGetComputerID:
      answer.size = sizeof(ComputerIDRecord);
      break;
    case Export::kGetIPMAC:
      answer.size = 8;
      break;
    case Export::kGetNameAndMAC:
      answer.result = 1;  // a listing that found nothing, count 0
      answer.size = sizeof answer.bytes;
      return answer;
    case Export::kGetReMoteIPMAC:
      answer.size = 6;
      break;
  }
  std::memset(answer.bytes, kFill, answer.size);
  return answer;
}

std::string Describe(const Answer& answer) {
  std::string text = "result " + std::to_string(answer.result);
  if (answer.count != 0) text += ", count " + std::to_string(answer.count);
  text += ", bytes";
  // At most 16 bytes are shown, so two unequal answers can print alike.
  for (size_t i = 0; i < std::min<size_t>(answer.size, 16); ++i) {
    char hex[4];
    std::snprintf(hex, sizeof hex, " %02x", answer.bytes[i]);
    text += hex;
  }
  return text;
}

}  // namespace vornix::testing
