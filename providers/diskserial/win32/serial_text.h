// The serial text as the provider delivers it.
#pragma once

#include <cstddef>

namespace vornix::diskserial {

// Copies the serial found at text (at most length bytes, up to a NUL),
// without leading and trailing blanks, into out as a NUL-terminated text of
// at most room - 1 characters. Returns the number of characters copied.
size_t CopyTrimmedSerial(const char* text, size_t length, char* out, size_t room);

}  // namespace vornix::diskserial
