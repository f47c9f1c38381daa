#include "vornix/iphlpapi.h"

extern "C" uint32_t SendARP(uint32_t, uint32_t, void*, uint32_t* length) {
  if (length != nullptr) *length = 0;
  return VORNIX_ERROR_BAD_NET_NAME;
}
