// SendARP: the IP Helper's ARP request, answered from the kernel's
// neighbour table on Linux. The errors of the resolution become the Windows
// library's codes here, and only here.
#include <cerrno>
#include <cstring>

#include "neighbour_resolver.h"
#include "vornix/iphlpapi.h"

namespace {

constexpr uint32_t kEthernetAddressLength = 6;
constexpr uint32_t kErrorNotEnoughMemory = 8;

// Zeroes the caller's length on each failure, so a stale count is not mistaken for an address; it
// tolerates the null length that SendARP's own check passes on.
uint32_t Fail(uint32_t code, uint32_t* length) {
  if (length != nullptr) *length = 0;
  return code;
}

uint32_t Win32CodeFor(int error) {
  switch (error) {
    case EADDRNOTAVAIL:
      return VORNIX_ERROR_NOT_FOUND;
    case ENOMEM:
      return kErrorNotEnoughMemory;
    default:
      return VORNIX_ERROR_BAD_NET_NAME;
  }
}

}  // namespace

extern "C" uint32_t SendARP(uint32_t destination, uint32_t source, void* mac, uint32_t* length) {
  if (mac == nullptr || length == nullptr) return Fail(VORNIX_ERROR_INVALID_PARAMETER, length);
  if (*length < kEthernetAddressLength) return Fail(VORNIX_ERROR_BUFFER_OVERFLOW, length);
  vornix::arp::HardwareAddress found;
  int error = vornix::arp::ResolveNeighbour(destination, source, &found);
  if (error != 0) return Fail(Win32CodeFor(error), length);
  std::memcpy(mac, found.bytes, kEthernetAddressLength);
  *length = kEthernetAddressLength;
  return VORNIX_NO_ERROR;
}
