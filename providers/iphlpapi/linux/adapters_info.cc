// GetAdaptersInfo for Linux: the adapters of the calling thread's network
// namespace, laid out as the Windows IP Helper library lays them out.
// Answered from the namespace's live table (current_table.h); when that
// cannot answer, from dumps taken for the call alone.
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "adapter_description.h"
#include "adapter_records.h"
#include "current_table.h"
#include "namespace_key.h"
#include "network_snapshot.h"
#include "vornix/iphlpapi.h"

namespace vornix::adapters {
namespace {

// Failures the kernel or the allocator can cause, with the values the
// Windows library uses for them.
constexpr uint32_t kErrorNotEnoughMemory = 8;
constexpr uint32_t kErrorGenFailure = 31;

struct SourcesCloser {
  DescriptionSources* sources;
  ~SourcesCloser() { CloseDescriptionSources(sources); }
};

// ioctl_socket serves the driver queries: the call's netlink socket, so
// that no other socket is opened.
std::vector<AdapterFacts> DescribeAdapters(const AdapterPlan& plan, int ioctl_socket) {
  DescriptionSources sources;
  sources.ethtool_socket = ioctl_socket;
  SourcesCloser closer{&sources};
  std::vector<AdapterFacts> facts;
  facts.reserve(plan.adapters.size());
  for (const PlannedAdapter& adapter : plan.adapters) {
    facts.push_back(DescribeAdapter(*adapter.link, &sources));
  }
  return facts;
}

uint32_t FillFromTable(const AdapterTable& table, IP_ADAPTER_INFO* info, uint32_t* size) {
  if (table.plan.adapters.empty()) return VORNIX_ERROR_NO_DATA;
  if (table.bytes > UINT32_MAX) return kErrorNotEnoughMemory;
  if (info == nullptr || *size < table.bytes) {
    *size = static_cast<uint32_t>(table.bytes);
    return VORNIX_ERROR_BUFFER_OVERFLOW;
  }
  WriteAdapterList(table.plan, table.facts, info);
  return VORNIX_NO_ERROR;
}

uint32_t FillForThisCall(IP_ADAPTER_INFO* info, uint32_t* size) {
  NetlinkSocket socket;
  if (!socket.Open(0)) return kErrorGenFailure;
  NetworkSnapshot snapshot;
  // The size needs only which links are adapters and how many addresses each has.
  bool size_only = info == nullptr;
  if (!FetchNetworkSnapshot(socket, size_only, &snapshot)) return kErrorGenFailure;
  AdapterPlan plan = PlanAdapters(snapshot);
  if (plan.adapters.empty()) return VORNIX_ERROR_NO_DATA;
  uint64_t needed = AdapterListBytes(plan);
  if (needed > UINT32_MAX) return kErrorNotEnoughMemory;
  if (info == nullptr || *size < needed) {
    *size = static_cast<uint32_t>(needed);
    return VORNIX_ERROR_BUFFER_OVERFLOW;
  }
  WriteAdapterList(plan, DescribeAdapters(plan, socket.fd()), info);
  return VORNIX_NO_ERROR;
}

// Whether a call is the fetch that follows this thread's size query: a
// buffer of exactly the size that query gave, in the same namespace.
// Such a fetch is answered from the table the size came from, without
// reading the socket again: the host sized its buffer exactly, and the pair
// of calls sees one list, the list as it stood at the size query, even
// when it grew in between. (Measured against bringing the table up to date
// again and falling back on the sized table only when the list grew: the
// same answers under churn, and a count + fill of GetNameAndMAC some 13 %
// faster at 1 to 8 links, as one of its two exports' socket reads goes.)
bool FetchOfSizedTable(const AdapterTable* sized, const IP_ADAPTER_INFO* info, uint32_t size) {
  return info != nullptr && sized != nullptr && sized->bytes == size &&
         sized->network_namespace == CallingThreadNamespace();
}

// From the live table; a size query keeps the table it answered from, for
// the fetch that follows.
uint32_t FillFromLiveTable(const AdapterTable& table, IP_ADAPTER_INFO* info, uint32_t* size) {
  uint32_t result = FillFromTable(table, info, size);
  if (result == VORNIX_ERROR_BUFFER_OVERFLOW) KeepSizedTable();
  return result;
}

}  // namespace
}  // namespace vornix::adapters

extern "C" uint32_t GetAdaptersInfo(IP_ADAPTER_INFO* info, uint32_t* size) {
  using namespace vornix::adapters;
  if (size == nullptr) return VORNIX_ERROR_INVALID_PARAMETER;
  try {
    std::shared_ptr<const AdapterTable> sized = TakeSizedTable();
    if (FetchOfSizedTable(sized.get(), info, *size)) return FillFromTable(*sized, info, size);
    const AdapterTable* table = CurrentAdapterTable();
    if (table != nullptr) return FillFromLiveTable(*table, info, size);
    return FillForThisCall(info, size);
  } catch (const std::bad_alloc&) {
    return kErrorNotEnoughMemory;
  }
}
