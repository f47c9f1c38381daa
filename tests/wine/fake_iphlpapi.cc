// A stand-in for the system's iphlpapi.dll, installed into the system
// directory of a Wine prefix of its own: GetAdaptersInfo and SendARP answer
// what the test scripted (fake_iphlpapi_script.h), laid out with the
// system's own records, and every load, unload and call is logged.
// winsock2.h must come before windows.h.
#include <winsock2.h>

#include <windows.h>

#include <iphlpapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "adapter_layout.h"
#include "fake_adapter_script.h"
#include "fake_iphlpapi_script.h"
#include "process_environment.h"

namespace vornix::wine_test {
namespace {

// The module reads these records by fixed offsets, so a build whose system headers lay them out
// differently must stop here rather than produce misleading answers.
static_assert(LayoutOf<IP_ADAPTER_INFO, IP_ADDR_STRING>() == kMsvcAdapterLayout);

// Text as long as the field or longer is cut to width - 1 to leave room for the NUL. 131
// characters in a 132-byte field just fit, with the NUL in the last byte and no fill left.
void FillText(char* field, size_t width, const std::string& text) {
  std::memset(field, kTextFill, width);
  size_t length = text.size() < width ? text.size() : width - 1;
  std::memcpy(field, text.data(), length);
  field[length] = '\0';
}

void FillAddress(IP_ADDR_STRING* entry, const ScriptedAddress& address, DWORD context) {
  entry->Next = nullptr;
  FillText(entry->IpAddress.String, sizeof entry->IpAddress.String, address.ip);
  FillText(entry->IpMask.String, sizeof entry->IpMask.String, address.mask);
  entry->Context = context;
}

// The adapter records first, then every address entry after an adapter's
// first, as the system lays its list out in one buffer.
ULONG NeededSize(const std::vector<ScriptedAdapter>& adapters) {
  // Four adapters, one of them with five addresses, need 4 * 640 + 4 * 40 = 2720 bytes in the
  // 32-bit layout. The first address costs nothing extra because it lives inside the adapter
  // record.
  size_t size = adapters.size() * sizeof(IP_ADAPTER_INFO);
  for (const ScriptedAdapter& adapter : adapters) {
    // The test also keeps size() - 1 from wrapping around for an adapter without addresses.
    if (adapter.addresses.size() > 1)
      size += (adapter.addresses.size() - 1) * sizeof(IP_ADDR_STRING);
  }
  return static_cast<ULONG>(size);
}

// Takes the entries it needs from spare and returns the next free one, which LayOut passes on for
// the following adapter. The entries used must match what NeededSize counted.
IP_ADDR_STRING* FillAddressList(IP_ADAPTER_INFO* record, const ScriptedAdapter& adapter,
                                IP_ADDR_STRING* spare) {
  if (adapter.addresses.empty()) return spare;
  FillAddress(&record->IpAddressList, adapter.addresses[0], record->Index);
  IP_ADDR_STRING* last = &record->IpAddressList;
  for (size_t k = 1; k < adapter.addresses.size(); ++k, ++spare) {
    FillAddress(spare, adapter.addresses[k], record->Index);
    last->Next = spare;
    last = spare;
  }
  return spare;
}

// Zeroing first leaves the embedded address entry empty and its Next null, which is what an
// adapter without scripted addresses shows.
void FillAdapter(IP_ADAPTER_INFO* record, const ScriptedAdapter& adapter, DWORD index) {
  std::memset(record, 0, sizeof *record);
  record->ComboIndex = index;
  record->Index = index;
  FillText(record->AdapterName, sizeof record->AdapterName, adapter.name);
  FillText(record->Description, sizeof record->Description, adapter.description);
  record->AddressLength = static_cast<UINT>(adapter.mac.size());
  std::memcpy(record->Address, adapter.mac.data(), adapter.mac.size());
  record->Type = adapter.type;
}

void LayOut(const std::vector<ScriptedAdapter>& adapters, IP_ADAPTER_INFO* records) {
  // The extra address entries start right behind the last adapter record.
  auto* spare = reinterpret_cast<IP_ADDR_STRING*>(records + adapters.size());
  for (size_t i = 0; i < adapters.size(); ++i) {
    FillAdapter(&records[i], adapters[i], static_cast<DWORD>(i + 1));
    spare = FillAddressList(&records[i], adapters[i], spare);
    // Linked after FillAdapter, which would otherwise zero the pointer again.
    records[i].Next = i + 1 < adapters.size() ? &records[i + 1] : nullptr;
  }
}

void NoteArpRequest(IPAddr destination, IPAddr source, const ULONG* length) {
  char seen[64];
  std::snprintf(seen, sizeof seen, "%08lx %lx %lu", destination, source,
                length != nullptr ? *length : 0ul);
  SetEnvironmentText(kArpSeenVariable, seen);
}

}  // namespace
}  // namespace vornix::wine_test

using namespace vornix::wine_test;

// Follows the usual two-call protocol: a null or too small buffer gets the needed size, and a
// second call with enough room gets the list. The event is logged before any check, so refused
// calls count too.
extern "C" DWORD WINAPI FakeGetAdaptersInfo(PIP_ADAPTER_INFO info, PULONG size) {
  AppendEnvironmentText(kEventsVariable, "G");
  if (size == nullptr) return ERROR_INVALID_PARAMETER;
  std::vector<ScriptedAdapter> adapters = ParseAdapterScript(EnvironmentText(kAdaptersVariable));
  if (adapters.empty()) return ERROR_NO_DATA;
  ULONG needed = NeededSize(adapters);
  if (info == nullptr || *size < needed) {
    *size = needed;
    return ERROR_BUFFER_OVERFLOW;
  }
  // Read after the size check, so a scripted failure leaves the size query working and hits the
  // fetch alone.
  std::string fetch_result = EnvironmentText(kFetchResultVariable);
  if (!fetch_result.empty()) return std::strtoul(fetch_result.c_str(), nullptr, 10);
  LayOut(adapters, info);
  return NO_ERROR;
}

extern "C" DWORD WINAPI FakeSendARP(IPAddr destination, IPAddr source, PVOID mac, PULONG length) {
  AppendEnvironmentText(kEventsVariable, "S");
  NoteArpRequest(destination, source, length);
  unsigned long result = 0, answered_length = 0;
  char mac_text[64] = "";
  std::string script = EnvironmentText(kArpVariable);
  // An empty script makes sscanf return EOF, which is negative and so also below 1. A script with
  // just a result is accepted, with length 0 and no MAC bytes.
  if (std::sscanf(script.c_str(), "%lu %lu %63s", &result, &answered_length, mac_text) < 1) {
    return ERROR_BAD_NET_NAME;
  }
  std::vector<uint8_t> bytes = ParseMacText(mac_text);
  // The bytes written and the length reported come from separate script fields, so a test can make
  // them disagree.
  std::memcpy(mac, bytes.data(), bytes.size() < 8 ? bytes.size() : 8);
  *length = answered_length;
  return result;
}

// The function types include the calling convention. On 32-bit x86 a stdcall callee pops its own
// arguments, so a mismatch with the system's declaration would unbalance the caller's stack.
static_assert(std::is_same_v<decltype(&FakeGetAdaptersInfo), decltype(&::GetAdaptersInfo)>);
static_assert(std::is_same_v<decltype(&FakeSendARP), decltype(&::SendARP)>);

extern "C" int FakeMarker() {
  return 1;
}

// Windows sends process attach on the first load and process detach when the last reference goes,
// not on each LoadLibrary or FreeLibrary. The log therefore shows when the load count leaves and
// reaches zero. Thread notifications are not logged.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) AppendEnvironmentText(kEventsVariable, "A");
  if (reason == DLL_PROCESS_DETACH) AppendEnvironmentText(kEventsVariable, "D");
  return TRUE;
}
