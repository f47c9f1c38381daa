// Fetching the platform's adapter list for the length of one call.
#pragma once

#include <cstdint>

#include "core/loaded_library.h"
#include "platform/platform.h"
#include "vornix/iphlpapi.h"

namespace vornix {

enum class FetchMode {
  kReporting,  // failures are shown through ReportFailure
  kQuiet,      // nothing is shown
};

enum class FetchOutcome {
  kReady,             // the chain of adapters is in the buffer
  kUnavailable,       // the library or its GetAdaptersInfo is missing
  kSizeQueryFailed,   // the size query answered neither 0 nor 111 (232: no adapters)
  kAllocationFailed,  // the buffer could not be allocated
  kFetchFailed,       // the fetch did not answer 0; the buffer is not read
};

struct AdapterList {
  const Platform* platform = nullptr;
  LoadedLibrary library;  // "iphlpapi.dll", or no handle
  GetAdaptersInfoFn get_adapters_info = nullptr;
  uint32_t size = 0;
  void* buffer = nullptr;
  FetchOutcome outcome = FetchOutcome::kUnavailable;
};

// Loads the IP Helper library, asks for the list size, allocates exactly
// that much and fetches the list. Whatever the outcome, the caller must
// hand the list to ReleaseAdapterList.
AdapterList FetchAdapterList(const Platform& platform, FetchMode mode);

// Frees the buffer if there is one and releases the library if it was
// loaded; safe on every outcome and idempotent.
void ReleaseAdapterList(AdapterList& list);

// ReleaseAdapterList in the shape ReleaseGuard takes.
void ReleaseAdapterListState(void* list);

}  // namespace vornix
