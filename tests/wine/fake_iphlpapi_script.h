// How a test scripts the stand-in iphlpapi.dll, and what the stand-in tells
// it back. Everything travels in the process environment, which the test
// sets before a call and the stand-in reads at each call (and which outlives
// the stand-in's unloading, so its load events can be read afterwards).
#pragma once

namespace vornix::wine_test {

// The adapter list GetAdaptersInfo answers with: adapters separated by ';',
// each "type|mac|description|name|ip/mask ip/mask ...", the MAC as hex bytes
// joined by '-' (its byte count is AddressLength). Unset or empty: no
// adapters (232).
inline constexpr char kAdaptersVariable[] = "VORNIX_FAKE_ADAPTERS";

// When set, a GetAdaptersInfo call that would write the list answers this
// number instead (a fetch that fails after a good size query).
inline constexpr char kFetchResultVariable[] = "VORNIX_FAKE_FETCH_RESULT";

// SendARP's answer: "result length mac". The MAC bytes are written into the
// caller's buffer and the length stored, whatever the result, so a caller
// that copies after a failure is caught. Unset: 67, nothing written.
inline constexpr char kArpVariable[] = "VORNIX_FAKE_ARP";

// What SendARP was given: "destination source length" (hex, hex, decimal).
inline constexpr char kArpSeenVariable[] = "VORNIX_FAKE_ARP_SEEN";

// One letter per event, appended: 'A' process attach, 'D' process detach,
// 'G' a GetAdaptersInfo call, 'S' a SendARP call.
inline constexpr char kEventsVariable[] = "VORNIX_FAKE_IPHLPAPI_EVENTS";

// Every byte of a text field past its NUL holds this, so a reader that stops
// at the NUL, or reads past the field, shows.
inline constexpr unsigned char kTextFill = 0x5A;

// An export no real iphlpapi.dll has, by which a test knows the stand-in.
inline constexpr char kMarkerExport[] = "VornixFakeIphlpapi";

}  // namespace vornix::wine_test
