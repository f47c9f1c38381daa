// The Windows platform record: a constant table, no state.
#include "file_system.h"
#include "memory.h"
#include "message_box.h"
#include "module_loading.h"

namespace vornix {

// The reference stays valid as long as the module is loaded, and constant initialization means no
// first call has to build the table.
const Platform& HostPlatform() {
  // Initializers must follow the member order of Platform; a member left out compiles silently as
  // a null pointer.
  static constexpr Platform kWin32 = {
      .context = nullptr,
      .load_library = win32::LoadLibrary,
      .resolve = win32::Resolve,
      .release_library = win32::ReleaseLibrary,
      .show_message = win32::ShowMessage,
      .find_first = win32::FindFirst,
      .find_next = win32::FindNext,
      .close_search = win32::CloseSearch,
      .open_for_query = win32::OpenForQuery,
      .volume_serial = win32::VolumeSerial,
      .close_file = win32::CloseFile,
      .allocate = win32::Allocate,
      .release_memory = win32::ReleaseMemory,
  };
  return kWin32;
}

}  // namespace vornix
