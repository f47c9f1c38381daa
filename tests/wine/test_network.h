// The network the netns test sets up around a Wine test program, handed
// over in the environment: VORNIX_TEST_LOCAL_IP/_MAC (an address of this
// namespace and its adapter's MAC), VORNIX_TEST_PEER_IP (a neighbour's).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vornix::wine_test {

// Dotted quads as the module takes them (first octet most significant).
std::optional<uint32_t> TestLocalAddress();
std::optional<uint32_t> TestPeerAddress();
// MACs as "aa-bb-cc-dd-ee-ff" (lower case).
std::string TestLocalMac();

uint32_t NetworkOrder(uint32_t dotted_quad);

// True when the system's SendARP cannot resolve at all (Wine's is a stub
// that answers ERROR_NOT_SUPPORTED); then no remote lookup can succeed.
bool SendArpUnsupported();
std::string FormatMac(const unsigned char* mac);

}  // namespace vornix::wine_test
