#pragma once

#include <cstddef>

namespace vornix::wine_test {

// The offsets the module reads from the system's adapter list.
struct AdapterLayout {
  size_t adapter_name, description, address_length, address, index, type, ip_address_list,
      adapter_size, address_string_size, mask;
  bool operator==(const AdapterLayout&) const = default;
};

// The layout of any pair of records named like the system's: ours, or the
// system headers' own (which cannot share a file with ours).
template <typename AdapterInfo, typename AddrString>
constexpr AdapterLayout LayoutOf() {
  return {
      offsetof(AdapterInfo, AdapterName),
      offsetof(AdapterInfo, Description),
      offsetof(AdapterInfo, AddressLength),
      offsetof(AdapterInfo, Address),
      offsetof(AdapterInfo, Index),
      offsetof(AdapterInfo, Type),
      offsetof(AdapterInfo, IpAddressList),
      sizeof(AdapterInfo),
      sizeof(AddrString),
      offsetof(AddrString, IpMask),
  };
}

// The 32-bit layout the system documents (MSVC's, 640-byte records).
inline constexpr AdapterLayout kMsvcX86AdapterLayout = {8,   268, 400, 404, 412,
                                                        416, 428, 640, 40,  20};

// The 64-bit layout (8-byte pointers and time_t, 704-byte records).
inline constexpr AdapterLayout kMsvcX64AdapterLayout = {12,  272, 404, 408, 416,
                                                        420, 440, 704, 48,  24};

// The layout of the architecture being built.
#if defined(__x86_64__)
inline constexpr AdapterLayout kMsvcAdapterLayout = kMsvcX64AdapterLayout;
#else
inline constexpr AdapterLayout kMsvcAdapterLayout = kMsvcX86AdapterLayout;
#endif

extern const AdapterLayout kWindowsAdapterLayout;

}  // namespace vornix::wine_test
