// What a piece of code writes on standard error, for the message tests.
#pragma once

#include <functional>
#include <string>

namespace vornix::linux_platform::testing {

std::string CaptureStderr(const std::function<void()>& run);

}  // namespace vornix::linux_platform::testing
