#pragma once

#include <cstdint>

namespace vornix {

// An IPv4 address or mask with the first octet of its dotted text in the
// most significant byte: "192.168.0.1" is 0xC0A80001.
using DottedQuadValue = uint32_t;

// Converts a NUL-terminated dotted-quad text. Each component is read as atol
// reads a number (blanks skipped, one sign, digits up to the first
// non-digit) and its low 8 bits are kept; missing components are 0. There
// is no failure result.
DottedQuadValue ParseDottedQuad(const char* text);

}  // namespace vornix
