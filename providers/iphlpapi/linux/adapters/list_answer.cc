#include "list_answer.h"

#include <cerrno>

#include "adapter_records.h"

namespace vornix::adapters {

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

int FillForThisCall(const RouteSocketMaker& make_socket, IP_ADAPTER_INFO* info, uint32_t* size) {
  LiveSnapshot copy(make_socket);
  if (int error = copy.Refresh()) return error;
  DescriptionSources sources;
  TableRef table = BuildAdapterTable(0, copy.state(), nullptr, &sources);
  return FillFromTable(*table, info, size);
}

}  // namespace vornix::adapters
