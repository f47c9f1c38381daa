// The platform record of the layer being built: a constant table, no state.
#include "platform/os.h"

namespace vornix {

const Platform& HostPlatform() {
  static constexpr Platform kHost = {
      .context = nullptr,
      .load_library = os::LoadLibrary,
      .resolve = os::Resolve,
      .release_library = os::ReleaseLibrary,
      .show_message = os::ShowMessage,
      .find_first = os::FindFirst,
      .find_next = os::FindNext,
      .close_search = os::CloseSearch,
      .open_for_query = os::OpenForQuery,
      .volume_serial = os::VolumeSerial,
      .close_file = os::CloseFile,
      .allocate = os::Allocate,
      .release_memory = os::ReleaseMemory,
  };
  return kHost;
}

}  // namespace vornix
