// ParseDottedQuad on any text: it stays within the text, and wherever the
// text keeps to the parser's limits (at most four components, at most 29
// characters in each one ended by a "."), it agrees with strtol.
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "text/dotted_quad.h"

namespace {

constexpr size_t kMaxComponents = 4;
constexpr size_t kMaxDottedComponent = 29;

// The components of text between its dots.
std::vector<std::string> Components(const char* text) {
  std::vector<std::string> parts(1);
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == '.') {
      parts.emplace_back();
    } else {
      parts.back() += *p;
    }
  }
  return parts;
}

// The expected value, or false when the text is outside the limits or a
// component overflows a long (where strtol no longer gives the low bits).
bool Reference(const char* text, uint32_t* value) {
  std::vector<std::string> parts = Components(text);
  if (parts.size() > kMaxComponents) return false;
  uint32_t result = 0;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i + 1 < parts.size() && parts[i].size() > kMaxDottedComponent) return false;
    errno = 0;
    long number = std::strtol(parts[i].c_str(), nullptr, 10);
    if (errno == ERANGE) return false;
    result |= (static_cast<uint32_t>(number) & 0xFFu) << (8 * (3 - i));
  }
  *value = result;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<char> text = vornix::fuzz::TextOf(data, size);
  uint32_t parsed = vornix::ParseDottedQuad(text.data());
  uint32_t expected = 0;
  if (Reference(text.data(), &expected)) {
    vornix::fuzz::Require(parsed == expected, "ParseDottedQuad agrees with strtol");
  }
  return 0;
}
