/*
 * Forwards a failure text to the platform's message box under a fixed caption and icon.
 */
#include "core/report_failure.h"

#include "core/messages.h"

namespace vornix {

void ReportFailure(const Platform& platform, const char* text) {
  platform.show_message(platform.context, text, messages::kCaptionError, kStyleIconError);
}

}  // namespace vornix
