/*
 * Shows the given text under the fixed error caption and blocks until the box is dismissed.
 */
#include "platform/report_failure.h"

#include "platform/messages.h"

namespace vornix {

void ReportFailure(const Platform& platform, const char* text) {
  platform.show_message(platform.context, text, messages::kCaptionError, kStyleIconError);
}

}  // namespace vornix
