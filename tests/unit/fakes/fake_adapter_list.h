// Adapter lists laid out as GetAdaptersInfo lays them out, and the size
// protocol around them, for the fake platform and the fake provider.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vornix/iphlpapi.h"

namespace vornix::testing {

struct FakeAddress {
  std::string ip;    // copied into the 16-byte IpAddress field, cut at 16
  std::string mask;  // copied into the 16-byte IpMask field, cut at 16
};

struct FakeAdapter {
  // Copied into their fields byte for byte (embedded NULs included) and cut
  // at the field's width; the rest of each field is zero.
  std::string name{};
  std::string description{};
  uint32_t type = VORNIX_IF_TYPE_ETHERNET;
  std::vector<uint8_t> mac{};  // the first 8 bytes go into Address
  // AddressLength as reported; by default the size of mac.
  std::optional<uint32_t> address_length{};
  // The first entry lives inside the record; further ones follow the
  // records in the same buffer. None gives one entry with empty texts.
  std::vector<FakeAddress> addresses{};
};

// The bytes that the chain of these adapters needs.
uint32_t AdapterListSize(const std::vector<FakeAdapter>& adapters);

// Writes the chain into buffer, which holds at least AdapterListSize bytes
// and is aligned for IP_ADAPTER_INFO: the records first, linked by Next,
// then every further address entry. The last Next of each chain is null.
void LayOutAdapterList(const std::vector<FakeAdapter>& adapters, void* buffer);

// What a fake GetAdaptersInfo answers, call by call.
struct AdaptersInfoScript {
  std::vector<FakeAdapter> adapters;
  // Answer of a size query (a call without a buffer) in place of 111/232.
  std::optional<uint32_t> size_query_answer;
  // Answer of a call with a buffer in place of the real protocol. The
  // buffer then receives a valid-looking list anyway (if it fits), so a
  // caller that reads it after the failure is caught.
  std::optional<uint32_t> fetch_answer;
  // Adapters that appear right after the first call, so that a buffer sized
  // by that call is too small at fetch time.
  std::vector<FakeAdapter> appearing_after_first_call;
  int calls = 0;
};

// GetAdaptersInfo's contract over the script: 87 for a null size; 232 when
// there is no adapter; 111 with the needed size for a null or short buffer;
// otherwise 0 with the chain in the buffer.
uint32_t AnswerAdaptersInfo(AdaptersInfoScript& script, IP_ADAPTER_INFO* buffer, uint32_t* size);

}  // namespace vornix::testing
