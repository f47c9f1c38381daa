/*
 * Answers the id subcommand by checking the optional tag, probing the module once with it and
 * printing the record as hex, in text or JSON. The exit code follows the module's own result, not
 * whether bytes were written.
 */
#include <cstdio>
#include <string>

#include "commands.h"
#include "identity_probe.h"
#include "output.h"

namespace vornix_info {
namespace {

// Decimal only: "010" is ten, as a person reading it expects.
bool ParseTag(const std::string& text, unsigned char* tag) {
  // Three digits keep the value at 999 or less, so the sum cannot overflow; "256" passes here and
  // is refused by the range check below, while "0010" is refused for its length.
  if (text.empty() || text.size() > 3) return false;
  unsigned value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value > 0xFF) return false;
  *tag = static_cast<unsigned char>(value);
  return true;
}

}  // namespace

// vornix-info id [tag]: the 11-byte computer identity, and which source gave
// bytes 0 to 3 as the disk-serial provider tells it.
int RunIdCommand(const Invocation& invocation) {
  // Without an argument the tag is 0.
  unsigned char tag = 0;
  if (invocation.args.size() > 1) return UsageError("id takes at most one tag");
  if (invocation.args.size() == 1 && !ParseTag(invocation.args[0], &tag)) {
    return UsageError("not a tag from 0 to 255: " + Quoted(invocation.args[0]));
  }
  IdentityProbe probe = ProbeIdentity(*invocation.module, tag);
  std::string hex =
      FormatHex(reinterpret_cast<const unsigned char*>(&probe.record), sizeof probe.record);
  if (invocation.json) {
    std::printf("{\"result\": %d, \"bytes\": %s, \"number_source\": %s, \"disk_provider\": %s}\n",
                probe.result, JsonString(hex).c_str(), JsonString(probe.number_source).c_str(),
                JsonString(probe.provider).c_str());
  } else {
    std::printf("computer id: %s (result %d; bytes 0-3 from: %s)\n", hex.c_str(), probe.result,
                probe.number_source);
    // The provider is empty when no source wrote bytes 0-3, because the probe then asks none.
    if (!probe.provider.empty())
      std::printf("  disk-serial provider: %s\n", probe.provider.c_str());
  }
  return probe.result == 1 ? kExitOk : kExitNoAnswer;
}

}  // namespace vornix_info
