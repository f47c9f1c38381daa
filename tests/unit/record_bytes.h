// Small helpers to compare caller memory byte for byte.
#pragma once

#include <cstring>
#include <vector>

#include "VornixDllFun.h"

namespace vornix::testing {

using Bytes = std::vector<unsigned char>;

inline constexpr unsigned char kUntouched = 0xEE;

template <typename T>
Bytes BytesOf(const T& value) {
  Bytes bytes(sizeof value);
  std::memcpy(bytes.data(), &value, sizeof value);
  return bytes;
}

// The first n bytes of value.
template <typename T>
Bytes FirstBytes(const T& value, size_t n) {
  Bytes bytes = BytesOf(value);
  bytes.resize(n);
  return bytes;
}

// A record every byte of which the caller set to kUntouched.
inline ComputerIDRecord UntouchedRecord() {
  ComputerIDRecord id;
  std::memset(&id, kUntouched, sizeof id);
  return id;
}

}  // namespace vornix::testing
