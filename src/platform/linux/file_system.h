// What the Linux file-system layer adds to the seam functions: the
// descriptor behind its file handles.
#pragma once

#include "platform/platform.h"

namespace vornix::linux_platform {

// The descriptor behind a handle of os::OpenForQuery (an O_PATH descriptor).
int FileDescriptor(FileHandle file);

}  // namespace vornix::linux_platform
