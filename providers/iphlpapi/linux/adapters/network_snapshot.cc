/*
 * Reads links and addresses as a pair through one socket, repeating both dumps while the kernel
 * reports that either was interrupted.
 */
#include "network_snapshot.h"

namespace vornix::adapters {
namespace {

constexpr int kAttempts = 4;

// One dump into records; false when it failed. *interrupted is set when the
// kernel flagged it.
bool Dump(NetlinkSocket& socket, nlmsghdr* (*put)(void*, uint32_t), rtnl::DumpParser parse,
          void* records, bool* interrupted) {
  alignas(nlmsghdr) char request[rtnl::kRequestBytes];
  return rtnl::Exchange(
             socket, put(request, socket.NextSequence()),
             [&](const void* data, size_t length, uint32_t seq, uint32_t portid) {
               return parse(data, length, seq, portid, records);
             },
             interrupted) == 0;
}

}  // namespace

// When this returns false, *out may hold part of a dump and is not to be used.
bool FetchNetworkSnapshot(NetlinkSocket& socket, bool headers_only, NetworkSnapshot* out) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    // Cleared on each attempt, or the records of an interrupted one would appear twice.
    out->links.clear();
    out->addresses.clear();
    bool interrupted = false;
    if (!Dump(socket, rtnl::PutLinkDump,
              headers_only ? rtnl::ParseLinkHeaders : rtnl::ParseLinkDatagram, &out->links,
              &interrupted) ||
        !Dump(socket, rtnl::PutAddressDump, rtnl::ParseAddressDatagram, &out->addresses,
              &interrupted)) {
      // A failed dump ends the call at once; only an interrupted one is tried again, up to
      // kAttempts in total.
      return false;
    }
    if (!interrupted) return true;
  }
  return false;
}

}  // namespace vornix::adapters
