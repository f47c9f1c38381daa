#include "export_calls.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace vornix::testing {
namespace {

constexpr unsigned char kFill = 0xEE;
constexpr unsigned char kTag = 0x5A;

// The messages as the user reads them on standard error.
const char kNotFound[] = "错误: iphlpapi.dll动态库文件没找到！";
const char kNoGetAdaptersInfo[] = "错误: 加载函数GetAdaptersInfo()失败！";
const char kNoMemory[] = "错误: 内存分配失败！";
const char kGetAdaptersInfoFailed[] = "错误: 调用函数GetAdaptersInfo()失败！";
const char kNoSendARP[] = "错误: 加载函数SendARP()失败！";
const char kSerialFailed[] = "ERROR: GetProcAddress HMODULE hmodle GetSerialNumber Error";

bool All(const unsigned char* bytes, size_t size, unsigned char value) {
  return std::all_of(bytes, bytes + size, [value](unsigned char b) { return b == value; });
}

bool Same(const unsigned char* a, const unsigned char* b, size_t size) {
  return std::memcmp(a, b, size) == 0;
}

// At most one line, and that one of allowed.
std::string AtMostOneOf(const std::vector<std::string>& lines,
                        const std::vector<const char*>& allowed) {
  if (lines.size() > 1) return "more than one message";
  for (const std::string& line : lines) {
    if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return line == a; })) {
      return "an undocumented message: " + line;
    }
  }
  return "";
}

std::string JudgeComputerID(const Answer& answer, const std::vector<std::string>& lines,
                            const References& references, bool disk_provider_fault) {
  if (answer == references.normal) {
    return lines.empty() ? "" : "a message with the disk serial's answer";
  }
  if (disk_provider_fault) return "a fault inside the disk-serial provider changed the identity";
  // The fallback: volume serial and tag, and the MAC average, each written
  // whole or not at all.
  const unsigned char* bytes = answer.bytes;
  const unsigned char* fallback = references.without_disk.bytes;
  bool volume_written = Same(bytes, fallback, 5);
  if (!volume_written && !All(bytes, 5, kFill))
    return "bytes 0-4 are neither kept nor the volume's";
  bool average_written = Same(bytes + 5, fallback + 5, 6);
  if (!average_written && !All(bytes + 5, 6, kFill) && !All(bytes + 5, 6, 0)) {
    return "bytes 5-10 are neither kept, zero nor the average";
  }
  if (answer.result != (volume_written || average_written ? 1 : 0)) {
    return "the result is not the OR of the two fallback sources";
  }
  return AtMostOneOf(lines, {kSerialFailed});
}

std::string JudgeMac(const Answer& answer, const std::vector<std::string>& lines,
                     const unsigned char* expected, size_t mac_size,
                     const std::vector<const char*>& allowed) {
  if (answer.result == 1) {
    if (!Same(answer.bytes, expected, 6) || !All(answer.bytes + 6, answer.size - 6, kFill)) {
      return "answered 1 with another address";
    }
    return lines.empty() ? "" : "a message with a found address";
  }
  if (answer.result != 0) return "a result other than 0 or 1";
  if (!All(answer.bytes, mac_size, kFill)) return "a failure wrote the caller's address";
  return AtMostOneOf(lines, allowed);
}

std::string JudgeListing(const Answer& answer, const std::vector<std::string>& lines,
                         const References& references) {
  if (answer.result != 1) return "GetNameAndMAC answered other than 1";
  if (answer.count == references.normal.count) {
    if (!(answer == references.normal)) return "the records differ from the reference";
    return lines.empty() ? "" : "a message with a full listing";
  }
  if (answer.count != 0) return "a count that is neither the reference nor 0";
  if (!All(answer.bytes, answer.size, 0)) return "a failure wrote a record";
  return AtMostOneOf(lines, {kNotFound, kNoGetAdaptersInfo, kNoMemory, kGetAdaptersInfoFailed});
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

std::string JudgeFaulted(Export which, const Answer& answer, const std::vector<std::string>& lines,
                         const References& references, bool disk_provider_fault) {
  // Answering as without the fault, messages and all, is always allowed.
  if (answer == references.normal && lines == references.normal_lines) return "";
  switch (which) {
    case Export::kGetComputerID:
      return JudgeComputerID(answer, lines, references, disk_provider_fault);
    case Export::kGetIPMAC:
      return JudgeMac(answer, lines, references.host_mac, 8,
                      {kNotFound, kNoGetAdaptersInfo, kNoMemory, kGetAdaptersInfoFailed});
    case Export::kGetNameAndMAC:
      return JudgeListing(answer, lines, references);
    case Export::kGetReMoteIPMAC:
      return JudgeMac(answer, lines, references.peer_mac, 6, {kNotFound, kNoSendARP});
  }
  return "no such export";
}

std::string Describe(const Answer& answer) {
  std::string text = "result " + std::to_string(answer.result);
  if (answer.count != 0) text += ", count " + std::to_string(answer.count);
  text += ", bytes";
  for (size_t i = 0; i < std::min<size_t>(answer.size, 16); ++i) {
    char hex[4];
    std::snprintf(hex, sizeof hex, " %02x", answer.bytes[i]);
    text += hex;
  }
  return text;
}

}  // namespace vornix::testing
