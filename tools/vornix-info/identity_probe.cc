#include "identity_probe.h"

#include <cstring>

#include "provider_library.h"
#include "vornix/diskserial.h"

namespace vornix_info {
namespace {

// The record does not say which bytes a source wrote, so the call is made on
// a record filled with a sentinel: bytes no source wrote keep it (a source
// writing exactly the sentinel is a 1 in 2^32 or 2^48 chance).
constexpr unsigned char kSentinel = 0xA5;

bool Written(unsigned char* bytes, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    if (bytes[i] != kSentinel) return true;
  }
  std::memset(bytes, 0, length);  // as a host that clears the record sees them
  return false;
}

// Whether the provider gives a serial for drive 0, which is what the module
// tries before it falls back to the volume serial.
bool DiskSerialAnswers(const HostModule& module, std::string* provider) {
  ProviderLibrary library;
  if (!OpenProviderLibrary(module, "diskserial.dll", &library, provider)) return false;
  *provider = library.path;
  auto get = reinterpret_cast<GetSerialNumberFn>(ResolveProviderEntry(library, "GetSerialNumber"));
  char buffer[VORNIX_SERIAL_BUFFER_SIZE] = {};
  bool answers = get != nullptr && get(0, buffer) > 0;
  CloseProviderLibrary(&library);
  return answers;
}

}  // namespace

IdentityProbe ProbeIdentity(const HostModule& module, unsigned char tag) {
  IdentityProbe probe;
  std::memset(&probe.record, kSentinel, sizeof probe.record);
  probe.result = module.get_computer_id(&probe.record, tag);
  probe.number_written = Written(probe.record.number, sizeof probe.record.number);
  probe.mac_written = Written(probe.record.mac, sizeof probe.record.mac);
  if (probe.record.tag == kSentinel && tag != kSentinel) probe.record.tag = 0;
  if (probe.number_written) {
    probe.number_source =
        DiskSerialAnswers(module, &probe.provider) ? "disk serial" : "volume serial";
  }
  return probe;
}

}  // namespace vornix_info
