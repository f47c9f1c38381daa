#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "commands.h"
#include "output.h"

namespace vornix_info {
namespace {

// The record does not say which source wrote bytes 0 to 3, so the call is
// made on a record filled with a sentinel: bytes no source wrote keep it
// (a source writing exactly the sentinel is a 1 in 2^32 or 2^48 chance).
// The disk serial leaves bytes 5 to 10 alone; the fallback writes them.
constexpr unsigned char kSentinel = 0xA5;

bool Untouched(const unsigned char* bytes, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    if (bytes[i] != kSentinel) return false;
  }
  return true;
}

const char* SourceOf(const ComputerIDRecord& record) {
  if (Untouched(record.mac, sizeof record.mac)) return "disk serial";
  return Untouched(record.number, sizeof record.number) ? "none" : "volume serial";
}

// Shows untouched bytes as 00, as a host that clears the record first sees them.
void ClearUntouched(unsigned char* bytes, size_t length) {
  if (Untouched(bytes, length)) std::memset(bytes, 0, length);
}

bool ParseTag(const std::vector<std::string>& args, unsigned char* tag) {
  if (args.empty()) return true;
  if (args.size() != 1) return false;
  char* end = nullptr;
  unsigned long value = std::strtoul(args[0].c_str(), &end, 0);
  if (args[0].empty() || *end != '\0' || value > 0xFF) return false;
  *tag = static_cast<unsigned char>(value);
  return true;
}

}  // namespace

// vornix-info id [tag]: the 11-byte computer identity.
int RunIdCommand(const Invocation& invocation) {
  unsigned char tag = 0;
  if (!ParseTag(invocation.args, &tag)) {
    std::fprintf(stderr, "usage: vornix-info id [tag 0-255] [--json]\n");
    return kExitUsage;
  }
  ComputerIDRecord record;
  std::memset(&record, kSentinel, sizeof record);
  int result = invocation.module->get_computer_id(&record, tag);
  const char* source = SourceOf(record);
  ClearUntouched(record.number, sizeof record.number + sizeof record.tag);
  ClearUntouched(record.mac, sizeof record.mac);
  std::string hex = FormatHex(reinterpret_cast<const unsigned char*>(&record), sizeof record);
  if (invocation.json) {
    std::printf("{\"result\": %d, \"bytes\": %s, \"number_source\": %s}\n", result,
                JsonString(hex).c_str(), JsonString(source).c_str());
  } else {
    std::printf("computer id: %s (result %d; bytes 0-3 from: %s)\n", hex.c_str(), result, source);
  }
  return result == 1 ? kExitOk : kExitNoAnswer;
}

}  // namespace vornix_info
