// The IP Helper library as the core reaches it: its file name, its entry
// points by name, and their types.
#pragma once

#include "platform/platform.h"
#include "vornix/iphlpapi.h"

namespace vornix::iphlpapi {

inline constexpr char kFileName[] = "iphlpapi.dll";
inline constexpr char kGetAdaptersInfo[] = "GetAdaptersInfo";
inline constexpr char kSendARP[] = "SendARP";

// An entry point resolved by name, cast to its type.
template <typename Function>
Function Resolve(const Platform& platform, LibraryHandle library, const char* name) {
  return reinterpret_cast<Function>(platform.resolve(platform.context, library, name));
}

}  // namespace vornix::iphlpapi
