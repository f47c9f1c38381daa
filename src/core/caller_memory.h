// Writing into memory that the caller owns. Every write of the core into a
// caller's record, buffer or count goes through CopyToCaller (platform.h
// makes that part of the contract).
#pragma once

#include <cstddef>

namespace vornix {

// Copies size bytes to caller memory with the module's own stores, never
// through memcpy. memcpy is declared not to throw, so a fault inside it (an
// invalid caller pointer that the host turns into a C++ exception) would
// skip the call's scope guards or end the process; a store of our own is
// covered by the unwind tables of the function it is inlined into, built
// with -fnon-call-exceptions. The volatile stores keep the compiler from
// turning the loop back into a memcpy call.
inline void CopyToCaller(void* to, const void* from, size_t size) {
  auto* out = static_cast<volatile unsigned char*>(to);
  const auto* in = static_cast<const unsigned char*>(from);
  for (size_t i = 0; i < size; ++i) out[i] = in[i];
}

}  // namespace vornix
