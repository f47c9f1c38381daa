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
// short for the keys, or that libmnl cannot walk safely, give an empty
// datagram.
struct NetlinkInput {
  uint32_t first_key = 0;
  uint32_t second_key = 0;
  std::vector<uint8_t> datagram;  // its own block, aligned as a received one
};

inline constexpr size_t kNetlinkKeyBytes = 8;

// Datagrams that libmnl 1.0.4 itself reads beyond, whatever its callbacks
// do; the kernel never sends them. mnl_nlmsg_ok reads nlmsg_len as an int,
// so a header claiming 2 GiB or more passes and the walk steps far past the
// datagram; and attributes are parsed up to the message's length rounded up
// to 4, so a last message whose length is not a multiple of 4 lets an
// attribute end up to 3 bytes past the datagram. The targets skip these, so
// that the fuzzing goes on into our own parsers.
inline bool LibmnlReadsBeyond(const std::vector<uint8_t>& datagram) {
  constexpr size_t kHeader = 16;  // sizeof(nlmsghdr)
  size_t offset = 0;
  while (datagram.size() - offset >= kHeader) {
    uint32_t length;
    std::memcpy(&length, datagram.data() + offset, sizeof length);
    if (length >= 0x80000000u) return true;
    size_t rest = datagram.size() - offset;
    if (length < kHeader || length > rest) return false;  // libmnl stops here
    size_t aligned = (length + 3u) & ~size_t{3};
    if (aligned > rest) return true;
    offset += aligned;
  }
  return false;
}

inline NetlinkInput NetlinkInputOf(const uint8_t* data, size_t size) {
  NetlinkInput input;
  if (size < kNetlinkKeyBytes) return input;
  std::memcpy(&input.first_key, data, 4);
  std::memcpy(&input.second_key, data + 4, 4);
  input.datagram.assign(data + kNetlinkKeyBytes, data + size);
  if (LibmnlReadsBeyond(input.datagram)) input.datagram.clear();
  return input;
}

}  // namespace vornix::fuzz
