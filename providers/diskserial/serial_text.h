// The serial number text as both disk-serial providers hand it out: one
// rule for what the kernel, udev or the Windows storage driver delivers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vornix::diskserial {

// The longest text the caller's 50-byte buffer holds with its NUL.
inline constexpr size_t kMaxSerialLength = 49;

// The text inside raw: it ends at raw's first NUL (or raw's end), without
// the blanks (spaces, tabs, line ends) that pad it on either side.
std::string_view TrimSerial(std::string_view raw);

// Writes TrimSerial(raw), cut to kMaxSerialLength characters and without
// the blanks that the cut may leave at its end, with its NUL into buffer.
// Answers the number of characters written; 0, with nothing written, when
// none remain.
int32_t WriteSerial(std::string_view raw, char* buffer);

}  // namespace vornix::diskserial
