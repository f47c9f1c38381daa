/*
 * Obtains the adapter chain in two calls to the same library function, one for the size and one
 * for the data, keeping library, function pointer and buffer together in one structure. A failure
 * still returns that structure with whatever was acquired so far, so one release routine can undo
 * any stage. The platform is only borrowed and must outlive the list.
 */
#include "net/adapter_list.h"

#include "core/loaded_library.h"
#include "core/messages.h"
#include "core/report_failure.h"
#include "net/iphlpapi_binding.h"

namespace vornix {
namespace {

// Releases nothing: the list goes back with its handle and buffer intact for the caller to
// release. A null text stays silent even in reporting mode.
AdapterList Fail(AdapterList list, FetchOutcome outcome, FetchMode mode, const char* text) {
  if (mode == FetchMode::kReporting && text != nullptr) ReportFailure(*list.platform, text);
  list.outcome = outcome;
  return list;
}

}  // namespace

AdapterList FetchAdapterList(const Platform& platform, FetchMode mode) {
  AdapterList list;
  list.platform = &platform;
  list.library = LoadForCall(platform, iphlpapi::kFileName);
  if (list.library.handle == nullptr) {
    return Fail(list, FetchOutcome::kUnavailable, mode, messages::kIphlpapiNotFound);
  }
  list.get_adapters_info = iphlpapi::Resolve<GetAdaptersInfoFn>(platform, list.library.handle,
                                                                iphlpapi::kGetAdaptersInfo);
  if (list.get_adapters_info == nullptr) {
    return Fail(list, FetchOutcome::kUnavailable, mode, messages::kLoadGetAdaptersInfo);
  }
  uint32_t answer = list.get_adapters_info(nullptr, &list.size);
  // With a null buffer, overflow is the normal answer and carries the needed size; plain success
  // also goes on to the allocation.
  if (answer != VORNIX_NO_ERROR && answer != VORNIX_ERROR_BUFFER_OVERFLOW) {
    return Fail(list, FetchOutcome::kSizeQueryFailed, mode, nullptr);  // silent, 232 included
  }
  list.buffer = platform.allocate(platform.context, list.size);
  if (list.buffer == nullptr) {
    return Fail(list, FetchOutcome::kAllocationFailed, mode, messages::kAllocationFailed);
  }
  // size now serves as the buffer's capacity. A list that grew between the two calls fails here;
  // there is no retry.
  answer = list.get_adapters_info(static_cast<IP_ADAPTER_INFO*>(list.buffer), &list.size);
  if (answer != VORNIX_NO_ERROR) {
    return Fail(list, FetchOutcome::kFetchFailed, mode, messages::kCallGetAdaptersInfo);
  }
  list.outcome = FetchOutcome::kReady;
  return list;
}

void ReleaseAdapterList(AdapterList& list) {
  // A default-constructed list has no platform and owns nothing.
  if (list.platform == nullptr) return;
  const Platform& platform = *list.platform;
  if (list.buffer != nullptr) platform.release_memory(platform.context, list.buffer);
  // Clearing the pointer keeps a second call, such as a guard's after an explicit release, from
  // freeing the buffer twice.
  list.buffer = nullptr;
  ReleaseLibrary(list.library);
  // The pointer leads into the library just released, so it must not outlive it.
  list.get_adapters_info = nullptr;
}

void ReleaseAdapterListState(void* list) {
  ReleaseAdapterList(*static_cast<AdapterList*>(list));
}

}  // namespace vornix
