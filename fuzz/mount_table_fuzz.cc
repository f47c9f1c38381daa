// The mount table's line parser and field unescaping, checked two ways:
// on any bytes, a parsed line's fields are blank-free views inside it; and
// a line written from fields the input chooses (escaped as the kernel
// escapes them) parses back to those fields.
#include <cstdio>
#include <string>
#include <string_view>

#include "common/mount_table.h"
#include "fuzz_input.h"
#include "scratch_tree.h"

namespace {

using vornix::fuzz::Require;
using vornix::linux_platform::MountEntry;
using vornix::linux_platform::ParseMountLine;
using vornix::linux_platform::UnescapeMountField;

bool Inside(std::string_view part, std::string_view whole) {
  return part.empty() ||
         (part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size());
}

// The kernel's escape of a mount table field: blank, tab, line end and
// backslash as \ooo.
std::string Escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\\') {
      char code[5];
      std::snprintf(code, sizeof code, "\\%03o", static_cast<unsigned char>(c));
      out += code;
    } else {
      out += c;
    }
  }
  return out;
}

void CheckAnyLine(std::string_view line) {
  MountEntry entry;
  if (!ParseMountLine(line, &entry)) return;
  Require(!entry.mount_point.empty(), "a parsed line has a mount point");
  Require(Inside(entry.mount_point, line) && Inside(entry.source, line),
          "the fields are views into the line");
  Require(entry.mount_point.find(' ') == std::string_view::npos &&
              entry.source.find(' ') == std::string_view::npos,
          "a field holds no blank");
  // Unescaping never writes past its room, and only fails for want of it.
  char out[64];
  bool fits = UnescapeMountField(entry.mount_point, out, sizeof out);
  if (entry.mount_point.size() < sizeof out) {
    Require(fits, "a field shorter than the room always unescapes");
  }
  if (fits) Require(std::string_view(out).size() <= entry.mount_point.size(), "never longer");
}

// A line from fields: a mount point and a source without NUL (any other
// byte), the device number, optional tags.
void CheckRoundTrip(const uint8_t* data, size_t size) {
  vornix::fuzz::Fields fields(data, size, '\xFF');
  std::string point(fields.Next()), source(fields.Next()), tags(fields.Next());
  if (point.empty() || source.empty() || point.find('\0') != std::string::npos ||
      source.find('\0') != std::string::npos) {
    return;
  }
  unsigned major = static_cast<unsigned>(tags.size() * 37 % 4096);
  unsigned minor = static_cast<unsigned>(point.size() * 1031 % 1048576);
  std::string tag_text;
  for (size_t i = 0; i < tags.size() % 4; ++i) tag_text += " shared:" + std::to_string(i);
  std::string line = "36 35 " + std::to_string(major) + ":" + std::to_string(minor) + " / " +
                     Escaped(point) + " rw,relatime" + tag_text + " - ext4 " + Escaped(source) +
                     " rw";
  MountEntry entry;
  Require(ParseMountLine(line, &entry), "a well-formed line parses");
  Require(entry.major == major && entry.minor == minor, "the device number comes back");
  std::string back(point.size() + 1, '\0');
  Require(UnescapeMountField(entry.mount_point, back.data(), back.size()) &&
              std::string_view(back.c_str()) == point,
          "the mount point comes back");
  Require(!UnescapeMountField(entry.mount_point, back.data(), point.size()),
          "one byte less room than the text and its NUL is refused");
  std::string source_back(source.size() + 1, '\0');
  Require(UnescapeMountField(entry.source, source_back.data(), source_back.size()) &&
              std::string_view(source_back.c_str()) == source,
          "the source comes back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string line(reinterpret_cast<const char*>(data), size);  // its own block
  CheckAnyLine(line);
  CheckRoundTrip(data, size);
  return 0;
}
