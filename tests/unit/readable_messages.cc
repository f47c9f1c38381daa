/*
 * Converts text and caption separately, keeping order and style, so one unconvertible text leaves
 * the others readable.
 */
#include "readable_messages.h"

namespace vornix::testing {

std::vector<ShownMessage> Readable(const std::vector<ShownMessage>& shown) {
  std::vector<ShownMessage> out;
  for (const ShownMessage& message : shown) {
    out.push_back({Utf8FromGbk(message.text), Utf8FromGbk(message.caption), message.style});
  }
  return out;
}

}  // namespace vornix::testing
