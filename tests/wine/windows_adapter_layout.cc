// The offsets of the system's own IP_ADAPTER_INFO, from the MinGW-w64
// headers. Kept in its own file: those headers and ours name the same
// records.
// winsock2.h must come before windows.h.
#include <winsock2.h>

#include <windows.h>

#include <iphlpapi.h>

#include "adapter_layout.h"

namespace vornix::wine_test {

const AdapterLayout kWindowsAdapterLayout = LayoutOf<IP_ADAPTER_INFO, IP_ADDR_STRING>();

}  // namespace vornix::wine_test
