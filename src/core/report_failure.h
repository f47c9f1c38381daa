#pragma once

#include "platform/platform.h"

namespace vornix {

// Shows text in a modal box with no owner, the caption "错误" and the error
// icon, and waits for the user.
void ReportFailure(const Platform& platform, const char* text);

}  // namespace vornix
