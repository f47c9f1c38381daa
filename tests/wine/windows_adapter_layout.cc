// The offsets of the system's own IP_ADAPTER_INFO, from the MinGW-w64
// headers. Kept in its own file: those headers and ours name the same
// records.
// winsock2.h must come before windows.h.
#include <winsock2.h>

#include <windows.h>

#include <iphlpapi.h>

#include <cstddef>

#include "adapter_layout.h"

namespace vornix::wine_test {

const AdapterLayout kWindowsAdapterLayout = {
    offsetof(IP_ADAPTER_INFO, AdapterName),
    offsetof(IP_ADAPTER_INFO, Description),
    offsetof(IP_ADAPTER_INFO, AddressLength),
    offsetof(IP_ADAPTER_INFO, Address),
    offsetof(IP_ADAPTER_INFO, Index),
    offsetof(IP_ADAPTER_INFO, Type),
    offsetof(IP_ADAPTER_INFO, IpAddressList),
    sizeof(IP_ADAPTER_INFO),
    sizeof(IP_ADDR_STRING),
    offsetof(IP_ADDR_STRING, IpMask),
};

}  // namespace vornix::wine_test
