#pragma once

#include <string>

namespace vornix_info {

// The directory that holds the running vornix-info, with a trailing "/";
// empty when it cannot be found.
std::string ToolDirectory();

}  // namespace vornix_info
