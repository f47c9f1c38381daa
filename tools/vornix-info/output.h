// Formatting shared by the subcommands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace vornix_info {

// "aa-bb-cc-dd-ee-ff" for the first length bytes.
std::string FormatMac(const unsigned char* bytes, size_t length);

// Upper-case hex bytes separated by blanks: "D2 04 00 00".
std::string FormatHex(const unsigned char* bytes, size_t length);

// Strict dotted quad ("192.168.0.1"): four decimal octets, nothing else.
// The value has the first octet in the most significant byte.
std::optional<uint32_t> ParseIpv4(const std::string& text);

// The dotted text of a value with the first octet most significant.
std::string FormatIpv4(uint32_t value);

// text as a JSON string literal, quotes included.
std::string JsonString(const std::string& text);

}  // namespace vornix_info
