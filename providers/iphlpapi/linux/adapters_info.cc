#include "vornix/iphlpapi.h"

extern "C" uint32_t GetAdaptersInfo(IP_ADAPTER_INFO*, uint32_t* size) {
  if (size == nullptr) return VORNIX_ERROR_INVALID_PARAMETER;
  return VORNIX_ERROR_NO_DATA;
}
