/*
 * Reads links and then addresses with two dumps on one socket, and repeats the pair until the
 * kernel flags neither as interrupted.
 */
#include "network_snapshot.h"

namespace vornix::adapters {
namespace {

constexpr int kAttempts = 4;

DumpStatus DumpLinks(NetlinkSocket* socket, bool headers_only, std::vector<LinkRecord>* links) {
  alignas(nlmsghdr) char request[kLinkRequestBytes];
  return RunDump(socket, BuildLinkDumpRequest(request),
                 headers_only ? ParseLinkHeaders : ParseLinkDatagram, links);
}

DumpStatus DumpAddresses(NetlinkSocket* socket, std::vector<AddressRecord>* addresses) {
  alignas(nlmsghdr) char request[kAddressRequestBytes];
  return RunDump(socket, BuildAddressDumpRequest(request), ParseAddressDatagram, addresses);
}

}  // namespace

bool FetchNetworkSnapshot(NetlinkSocket* socket, bool headers_only, NetworkSnapshot* out) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    // The link parsers append, so without clearing, a retry would list links twice.
    out->links.clear();
    out->addresses.clear();
    DumpStatus links = DumpLinks(socket, headers_only, &out->links);
    // Only an interrupted dump is retried; a failed one ends the fetch at once.
    if (links == DumpStatus::kFailed) return false;
    DumpStatus addresses = DumpAddresses(socket, &out->addresses);
    if (addresses == DumpStatus::kFailed) return false;
    if (links == DumpStatus::kComplete && addresses == DumpStatus::kComplete) return true;
  }
  // Here out still holds the last attempt's records, so callers must go by the result.
  return false;
}

}  // namespace vornix::adapters
