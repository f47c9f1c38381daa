// Serial texts as the kernel and udev deliver them, made into the
// provider's answer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vornix::diskserial {

// The longest text the caller's 50-byte buffer holds with its NUL.
inline constexpr size_t kMaxSerialLength = 49;

// raw without leading blanks and padding (spaces, tabs, line ends, NULs),
// cut at the first NUL after them, and without trailing blanks.
std::string TrimSerial(std::string_view raw);

// Writes text, cut to kMaxSerialLength characters (and trimmed again
// after the cut), with its NUL into buffer. Answers the number of
// characters written, 0 (nothing written) when none remain.
int32_t WriteSerial(const std::string& text, char* buffer);

}  // namespace vornix::diskserial
