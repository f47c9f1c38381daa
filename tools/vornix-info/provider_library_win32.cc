#include <windows.h>

#include "provider_library.h"

namespace vornix_info {

// The system's own library, from the system folder only.
bool OpenProviderLibrary(ProviderLibrary* library, std::string* error) {
  HMODULE handle = LoadLibraryExA("iphlpapi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (handle == nullptr) {
    *error = "cannot load iphlpapi.dll: error " + std::to_string(GetLastError());
    return false;
  }
  library->handle = handle;
  // Through void (*)(), the generic function type, so no signature is assumed.
  auto entry = reinterpret_cast<void (*)()>(GetProcAddress(handle, "GetAdaptersInfo"));
  library->get_adapters_info = reinterpret_cast<GetAdaptersInfoFn>(entry);
  if (library->get_adapters_info == nullptr) *error = "iphlpapi.dll has no GetAdaptersInfo";
  return library->get_adapters_info != nullptr;
}

void CloseProviderLibrary(ProviderLibrary* library) {
  if (library->handle != nullptr) FreeLibrary(static_cast<HMODULE>(library->handle));
  *library = ProviderLibrary{};
}

}  // namespace vornix_info
