#pragma once

#include <cstddef>

namespace vornix::wine_test {

// The offsets the module reads from the system's adapter list.
struct AdapterLayout {
  size_t adapter_name, description, address_length, address, index, type, ip_address_list,
      adapter_size, address_string_size, mask;
  bool operator==(const AdapterLayout&) const = default;
};

extern const AdapterLayout kWindowsAdapterLayout;

}  // namespace vornix::wine_test
