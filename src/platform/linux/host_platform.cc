// The Linux platform record: a constant table, no state.
#include "file_system.h"
#include "memory.h"
#include "message_box.h"
#include "module_loading.h"

namespace vornix {

// The table is a compile-time constant, so the returned reference stays valid after the call and
// its first use needs no run-time setup.
const Platform& HostPlatform() {
  // Designated initialisers must keep the order in which Platform declares its members; a function
  // pointer left out, if it has no default, becomes null without an error.
  static constexpr Platform kLinux = {
      .context = nullptr,
      .load_library = linux_platform::LoadLibrary,
      .resolve = linux_platform::Resolve,
      .release_library = linux_platform::ReleaseLibrary,
      .show_message = linux_platform::ShowMessage,
      .find_first = linux_platform::FindFirst,
      .find_next = linux_platform::FindNext,
      .close_search = linux_platform::CloseSearch,
      .open_for_query = linux_platform::OpenForQuery,
      .volume_serial = linux_platform::VolumeSerial,
      .close_file = linux_platform::CloseFile,
      .allocate = linux_platform::Allocate,
      .release_memory = linux_platform::ReleaseMemory,
  };
  return kLinux;
}

}  // namespace vornix
