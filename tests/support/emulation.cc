#include "emulation.h"

#include <cstdlib>

namespace vornix::testing {

const char* Emulator() {
  const char* name = std::getenv("VORNIX_EMULATOR");
  return name != nullptr && *name != '\0' ? name : nullptr;
}

}  // namespace vornix::testing
