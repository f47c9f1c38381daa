// SendARP: the IP Helper's ARP request, answered from the kernel's
// neighbour table on Linux.
#include <cstring>

#include "neighbour_resolver.h"
#include "vornix/iphlpapi.h"

namespace {

constexpr uint32_t kEthernetAddressLength = 6;

// Zeroes the caller's length on each failure, so a stale count is not mistaken for an address; it
// tolerates the null length that SendARP's own check passes on.
uint32_t Fail(uint32_t code, uint32_t* length) {
  if (length != nullptr) *length = 0;
  return code;
}

}  // namespace

extern "C" uint32_t SendARP(uint32_t destination, uint32_t source, void* mac, uint32_t* length) {
  if (mac == nullptr || length == nullptr) return Fail(VORNIX_ERROR_INVALID_PARAMETER, length);
  // length carries the buffer's capacity in and the byte count out: 5 is refused and comes back as
  // 0, 8 comes back as 6.
  if (*length < kEthernetAddressLength) return Fail(VORNIX_ERROR_BUFFER_OVERFLOW, length);
  vornix::arp::HardwareAddress found;
  uint32_t result = vornix::arp::ResolveNeighbour(destination, source, &found);
  if (result != VORNIX_NO_ERROR) return Fail(result, length);
  std::memcpy(mac, found.bytes, kEthernetAddressLength);
  *length = kEthernetAddressLength;
  return VORNIX_NO_ERROR;
}
