// Answering GetAdaptersInfo from a table: the list written, or the size it
// needs; and the per-call path, which makes a table for one call when no
// kept one can be had. Errors are errno values.
#pragma once

#include <cstdint>

#include "adapter_table.h"
#include "live_snapshot.h"
#include "vornix/iphlpapi.h"

namespace vornix::adapters {

// 0 with the list written into info; ENOBUFS with the size the list needs
// in *size (info null, or *size too small); ENODATA when there are no
// adapters; EOVERFLOW when the list is too long to be sized in 32 bits.
int FillFromTable(const AdapterTable& table, IP_ADAPTER_INFO* info, uint32_t* size);

// The per-call path: a LiveSnapshot on sockets of make_socket used once
// (one fill, with the live copy's policies for interrupted dumps and lost
// notifications), described afresh, answered as FillFromTable answers; or
// the errno of the fill. May throw std::bad_alloc.
int FillForThisCall(const RouteSocketMaker& make_socket, IP_ADAPTER_INFO* info, uint32_t* size);

}  // namespace vornix::adapters
