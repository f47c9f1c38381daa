// Copying text into the fixed-size text fields of the adapter records.
#pragma once

#include <cstddef>
#include <string_view>

namespace vornix::adapters {

// Copies text into field (field_bytes > 0), NUL-terminated. When it does not
// fit, it is cut at the last whole UTF-8 character that does, never inside
// one.
void CopyUtf8Field(std::string_view text, char* field, size_t field_bytes);

}  // namespace vornix::adapters
