// Bytes as text, for every place that prints a hardware address.
#pragma once

#include <cstddef>
#include <string>

namespace vornix {

// Lower-case hex pairs joined by separator: a hardware address as ip and
// sysfs print it ("02:00:5e:10:00:01" with ':'), or as Windows does
// ("02-00-5e-10-00-01" with '-').
std::string HexText(const unsigned char* bytes, size_t length, char separator);

}  // namespace vornix
