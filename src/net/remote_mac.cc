/*
 * Asks the IP Helper library for the hardware address behind an IPv4 address. The library is
 * loaded for this call, SendARP is resolved from it, and a local buffer takes the answer. A
 * missing library or entry point is reported to the user, while a failed request just gives 0.
 */
#include "net/remote_mac.h"

#include <cstring>

#include "core/caller_memory.h"
#include "core/loaded_library.h"
#include "core/messages.h"
#include "core/report_failure.h"
#include "net/iphlpapi_binding.h"
#include "release_guard.h"

namespace vornix {
namespace {

constexpr uint32_t kMacLength = 6;

}  // namespace

int GetReMoteIPMAC(const Platform& platform, uint32_t address, unsigned char* mac) {
  LoadedLibrary library = LoadForCall(platform, iphlpapi::kFileName);
  if (library.handle == nullptr) {
    ReportFailure(platform, messages::kIphlpapiNotFound);
    return 0;
  }
  // Set up after the null check, so only a loaded library is released, on each return below.
  ReleaseGuard guard(&ReleaseLoadedLibrary, &library);
  auto send_arp = iphlpapi::Resolve<SendARPFn>(platform, library.handle, iphlpapi::kSendARP);
  if (send_arp == nullptr) {
    ReportFailure(platform, messages::kLoadSendARP);
    return 0;
  }
  unsigned char answer[8];
  std::memset(answer, 0, kMacLength);
  // In: the room offered to SendARP; out: the length it wrote.
  uint32_t length = kMacLength;
  if (send_arp(address, 0, answer, &length) != VORNIX_NO_ERROR) return 0;
  // Six bytes whatever length came back: bytes the answer did not fill are 0.
  CopyToCaller(mac, answer, kMacLength);
  return 1;
}

}  // namespace vornix
