/*
 * Turns the environment's address and MAC text into values for the tests, and probes whether the
 * system's SendARP can work at all.
 */
#include "test_network.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "common/hex_text.h"

namespace vornix::wine_test {
namespace {

std::optional<uint32_t> AddressFrom(const char* variable) {
  const char* text = std::getenv(variable);
  unsigned a, b, c, d;
  char end;
  if (text == nullptr || std::sscanf(text, "%u.%u.%u.%u%c", &a, &b, &c, &d, &end) != 4 || a > 255 ||
      b > 255 || c > 255 || d > 255) {
    return std::nullopt;
  }
  return (a << 24) | (b << 16) | (c << 8) | d;
}

std::string TextFrom(const char* variable) {
  const char* text = std::getenv(variable);
  return text != nullptr ? text : "";
}

}  // namespace

std::optional<uint32_t> TestLocalAddress() {
  return AddressFrom("VORNIX_TEST_LOCAL_IP");
}
std::optional<uint32_t> TestPeerAddress() {
  return AddressFrom("VORNIX_TEST_PEER_IP");
}
std::string TestLocalMac() {
  return TextFrom("VORNIX_TEST_LOCAL_MAC");
}

uint32_t NetworkOrder(uint32_t dotted_quad) {
  // 0x7F000001 becomes 0x0100007F, which lies in memory as 7F 00 00 01 on little-endian x86.
  return __builtin_bswap32(dotted_quad);
}

bool SendArpUnsupported() {
  using SendArp = DWORD(WINAPI*)(DWORD, DWORD, void*, ULONG*);
  HMODULE library = LoadLibraryExA("iphlpapi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (library == nullptr) return true;
  auto send_arp =
      reinterpret_cast<SendArp>(reinterpret_cast<void (*)()>(GetProcAddress(library, "SendARP")));
  unsigned char mac[8] = {};
  ULONG length = sizeof mac;
  // Only the error code counts; a missing export is treated like the stub.
  DWORD answer = send_arp != nullptr ? send_arp(NetworkOrder(0x7F000001), 0, mac, &length)
                                     : ERROR_NOT_SUPPORTED;
  FreeLibrary(library);
  return answer == ERROR_NOT_SUPPORTED;
}

std::string FormatMac(const unsigned char* mac) {
  return HexText(mac, 6, '-');
}

}  // namespace vornix::wine_test
