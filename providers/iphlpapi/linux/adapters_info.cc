// GetAdaptersInfo for Linux: the adapters of the calling thread's network
// namespace, laid out as the Windows IP Helper library lays them out.
// Answered from the namespace's live table (current_table.h); when that
// cannot answer, by the same copy made for the call alone. Inside, errors
// are errno values; they become the Windows library's codes here, and only
// here.
#include <cerrno>
#include <cstdint>
#include <memory>
#include <new>

#include "adapter_table.h"
#include "current_table.h"
#include "list_answer.h"
#include "namespace_key.h"
#include "vornix/iphlpapi.h"

namespace vornix::adapters {
namespace {

constexpr uint32_t kErrorNotEnoughMemory = 8;
constexpr uint32_t kErrorGenFailure = 31;

// The per-call path's sockets, with the system's default room: they live
// for one call.
std::unique_ptr<rtnl::RouteSocket> CallSocket() {
  return std::make_unique<rtnl::NetlinkSocket>();
}

// Whether a call is the fetch that follows this thread's size query: a
// buffer of exactly the size that query gave, in the same namespace. Such
// a fetch is answered from the table the size came from, without reading
// the socket again: the host sized its buffer exactly, and the pair of
// calls sees one list, the list as it stood at the size query, even when
// it grew in between.
bool FetchOfSizedTable(const TableRef& sized, const IP_ADAPTER_INFO* info, uint32_t size) {
  return info != nullptr && sized && sized->bytes == size &&
         sized->network_namespace == CallingThreadNamespace();
}

int FillAdapterList(IP_ADAPTER_INFO* info, uint32_t* size) {
  try {
    TableRef sized = TakeSizedTable();
    if (FetchOfSizedTable(sized, info, *size)) return FillFromTable(*sized, info, size);
    int error = 0;
    TableRef table = CurrentAdapterTable(&error);
    if (!table) return FillForThisCall(CallSocket, info, size);
    // A size query keeps the table it answered from, for the fetch that follows.
    int result = FillFromTable(*table, info, size);
    if (result == ENOBUFS) KeepSizedTable(table);
    return result;
  } catch (const std::bad_alloc&) {
    return ENOMEM;
  }
}

uint32_t Win32CodeFor(int error) {
  switch (error) {
    case 0:
      return VORNIX_NO_ERROR;
    case ENOBUFS:
      return VORNIX_ERROR_BUFFER_OVERFLOW;
    case ENODATA:
      return VORNIX_ERROR_NO_DATA;
    case ENOMEM:
    case EOVERFLOW:
      return kErrorNotEnoughMemory;
    default:
      return kErrorGenFailure;
  }
}

}  // namespace
}  // namespace vornix::adapters

extern "C" uint32_t GetAdaptersInfo(IP_ADAPTER_INFO* info, uint32_t* size) {
  using namespace vornix::adapters;
  if (size == nullptr) return VORNIX_ERROR_INVALID_PARAMETER;
  return Win32CodeFor(FillAdapterList(info, size));
}
