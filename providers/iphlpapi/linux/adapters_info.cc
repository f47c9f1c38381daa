// GetAdaptersInfo for Linux: the adapters of the calling thread's network
// namespace, laid out as the Windows IP Helper library lays them out.
// Answered from the namespace's live table (current_table.h); when that
// cannot answer, by the same copy made for the call alone. Inside, errors
// are errno values; they become the Windows library's codes here, and only
// here.
#include <cerrno>
#include <cstdint>
#include <new>

#include "adapter_records.h"
#include "adapter_table.h"
#include "current_table.h"
#include "live_snapshot.h"
#include "namespace_key.h"
#include "vornix/iphlpapi.h"

namespace vornix::adapters {
namespace {

constexpr uint32_t kErrorNotEnoughMemory = 8;
constexpr uint32_t kErrorGenFailure = 31;

// 0 with the list written; ENOBUFS with the size the list needs in *size;
// ENODATA when there are no adapters; EOVERFLOW when the list is too long
// to be sized in 32 bits.
int FillFromTable(const AdapterTable& table, IP_ADAPTER_INFO* info, uint32_t* size) {
  if (table.plan.adapters.empty()) return ENODATA;
  if (table.bytes > UINT32_MAX) return EOVERFLOW;
  if (info == nullptr || *size < table.bytes) {
    *size = static_cast<uint32_t>(table.bytes);
    return ENOBUFS;
  }
  WriteAdapterList(table.plan, table.facts, info);
  return 0;
}

// The per-call path: one fill of a copy of its own, described afresh.
int FillForThisCall(IP_ADAPTER_INFO* info, uint32_t* size) {
  LiveSnapshot copy(0);
  if (int error = copy.Refresh()) return error;
  DescriptionSources sources;
  TableRef table = BuildAdapterTable(0, copy.state(), nullptr, &sources);
  return FillFromTable(*table, info, size);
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
    if (!table) return FillForThisCall(info, size);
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
