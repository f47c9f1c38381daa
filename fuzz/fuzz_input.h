// Small helpers shared by the fuzz targets: inputs copied into buffers of
// exactly their size (so AddressSanitizer sees the first byte beyond them),
// and checks that end the run with a message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace vornix::fuzz {

// Stops the run, so that libFuzzer saves the input, when a property fails.
inline void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "property violated: %s\n", what);
  std::abort();
}

// The input up to its first NUL, as a NUL-terminated text in a heap block
// of exactly its length plus one.
inline std::vector<char> TextOf(const uint8_t* data, size_t size) {
  const void* nul = std::memchr(data, 0, size);
  size_t length =
      nul != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - data) : size;
  std::vector<char> text(length + 1, '\0');
  std::memcpy(text.data(), data, length);
  return text;
}

// A netlink target's input: two 32-bit query keys (which interface or
// address the parser looks for), then the received datagram. Inputs too
// short for the keys give an empty datagram.
struct NetlinkInput {
  uint32_t first_key = 0;
  uint32_t second_key = 0;
  std::vector<uint8_t> datagram;  // its own block, aligned as a received one
};

inline constexpr size_t kNetlinkKeyBytes = 8;

inline NetlinkInput NetlinkInputOf(const uint8_t* data, size_t size) {
  NetlinkInput input;
  if (size < kNetlinkKeyBytes) return input;
  std::memcpy(&input.first_key, data, 4);
  std::memcpy(&input.second_key, data + 4, 4);
  input.datagram.assign(data + kNetlinkKeyBytes, data + size);
  return input;
}

}  // namespace vornix::fuzz
