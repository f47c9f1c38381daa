/*
 * Splits a mount table line into views and decodes single fields on request. Parsing consumes the
 * line from the left, each field taken shortening what remains, so the calls must follow the
 * table's column order. Nothing is copied until a field is unescaped, so the views last only as
 * long as the line's own storage.
 */
#include "common/mount_table.h"

#include <charconv>

namespace vornix::linux_platform {
namespace {

// The next blank-separated field of *rest; empty when there is none.
std::string_view NextField(std::string_view* rest) {
  size_t begin = rest->find_first_not_of(' ');
  if (begin == std::string_view::npos) {
    *rest = {};
    return {};
  }
  size_t end = rest->find(' ', begin);
  // For the last field end is npos; substr then clamps the huge count to the text's end.
  std::string_view field = rest->substr(begin, end - begin);
  *rest = end == std::string_view::npos ? std::string_view() : rest->substr(end);
  return field;
}

bool ParseNumber(std::string_view text, unsigned* value) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
  // The whole text must be digits: "8" passes, while "8x" and an empty text fail.
  return error == std::errc() && end == text.data() + text.size();
}

bool ParseDevice(std::string_view text, MountEntry* entry) {
  size_t colon = text.find(':');
  return colon != std::string_view::npos && ParseNumber(text.substr(0, colon), &entry->major) &&
         ParseNumber(text.substr(colon + 1), &entry->minor);
}

bool IsOctal(char c) {
  return c >= '0' && c <= '7';
}

}  // namespace

bool ParseMountLine(std::string_view line, MountEntry* entry) {
  unsigned number = 0;
  // The || chain evaluates left to right, which keeps the columns in step. A false return may
  // leave entry partly written.
  if (!ParseNumber(NextField(&line), &number) || !ParseNumber(NextField(&line), &number) ||
      !ParseDevice(NextField(&line), entry) || NextField(&line).empty()) {
    return false;
  }
  entry->mount_point = NextField(&line);
  entry->type = entry->source = entry->super_options = {};
  if (entry->mount_point.empty()) return false;
  // The optional tags end at a lone "-"; then the type, the source, and
  // the super options, whose presence shows that the source is whole.
  std::string_view field;
  // An empty field also ends the loop, so a line cut among its tags leaves type empty.
  do field = NextField(&line);
  while (!field.empty() && field != "-");
  entry->type = NextField(&line);
  std::string_view source = NextField(&line);
  std::string_view super_options = NextField(&line);
  if (!entry->type.empty() && !super_options.empty()) {
    entry->source = source;
    entry->super_options = super_options;
  }
  return true;
}

bool UnescapeMountField(std::string_view field, char* out, size_t room) {
  if (room == 0) return false;
  size_t length = 0;
  for (size_t i = 0; i < field.size(); ++i) {
    char c = field[i];
    if (c == '\\' && i + 3 < field.size() && IsOctal(field[i + 1]) && IsOctal(field[i + 2]) &&
        IsOctal(field[i + 3])) {
      // "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a blank.
      c = static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                            (field[i + 3] - '0'));
      i += 3;
    }
    // One byte is kept for the NUL: room 4 holds three characters.
    if (length + 1 >= room) return false;
    out[length++] = c;
  }
  out[length] = '\0';
  return true;
}

}  // namespace vornix::linux_platform
