/*
 * Plays the part of GetAdaptersInfo for the tests, turning scripted adapters into the linked
 * records that the real function leaves in the caller's buffer. AnswerAdaptersInfo sizes the list
 * with AdapterListSize, then either reports an error or fills the buffer through
 * LayOutAdapterList. The records come first as an array, and the further address entries of all
 * adapters follow in one block. Sizing and layout must agree on this, or the entries would run
 * past the buffer.
 */
#include "fake_adapter_list.h"

#include <algorithm>
#include <cstring>

namespace vornix::testing {
namespace {

// The first address sits inside the record itself, so an adapter with three addresses needs two
// extra entries.
size_t ExtraEntries(const FakeAdapter& adapter) {
  return adapter.addresses.empty() ? 0 : adapter.addresses.size() - 1;
}

template <size_t N>
void CopyField(char (&field)[N], const std::string& text) {
  // Text of N or more characters fills the field and leaves no NUL, which lets tests script
  // unterminated fields.
  std::memset(field, 0, N);
  if (!text.empty()) std::memcpy(field, text.data(), std::min(N, text.size()));
}

void FillEntry(IP_ADDR_STRING& entry, const FakeAddress& address) {
  std::memset(&entry, 0, sizeof entry);
  CopyField(entry.IpAddress.String, address.ip);
  CopyField(entry.IpMask.String, address.mask);
}

// Fills one record; its further address entries go to *extra, which
// advances past them.
void FillRecord(IP_ADAPTER_INFO& record, const FakeAdapter& adapter, uint32_t index,
                IP_ADDR_STRING*& extra) {
  std::memset(&record, 0, sizeof record);
  CopyField(record.AdapterName, adapter.name);
  CopyField(record.Description, adapter.description);
  // A scripted length may differ from the bytes present, for example 1000 with an 8-byte Address;
  // the copy below goes by the real sizes.
  record.AddressLength = adapter.address_length.value_or(static_cast<uint32_t>(adapter.mac.size()));
  std::copy_n(adapter.mac.begin(), std::min(sizeof record.Address, adapter.mac.size()),
              record.Address);
  record.Index = index;
  record.ComboIndex = index;
  record.Type = adapter.type;
  if (adapter.addresses.empty()) return;
  FillEntry(record.IpAddressList, adapter.addresses[0]);
  IP_ADDR_STRING* last = &record.IpAddressList;
  // The entries were zeroed when filled, so the last one keeps a null Next. Since extra is a
  // reference, the next record continues behind the entries used here.
  for (size_t i = 1; i < adapter.addresses.size(); ++i, ++extra) {
    FillEntry(*extra, adapter.addresses[i]);
    last->Next = extra;
    last = extra;
  }
}

}  // namespace

uint32_t AdapterListSize(const std::vector<FakeAdapter>& adapters) {
  size_t size = adapters.size() * sizeof(IP_ADAPTER_INFO);
  for (const FakeAdapter& adapter : adapters)
    size += ExtraEntries(adapter) * sizeof(IP_ADDR_STRING);
  return static_cast<uint32_t>(size);
}

void LayOutAdapterList(const std::vector<FakeAdapter>& adapters, void* buffer) {
  auto* records = static_cast<IP_ADAPTER_INFO*>(buffer);
  auto* extra = reinterpret_cast<IP_ADDR_STRING*>(records + adapters.size());
  for (size_t i = 0; i < adapters.size(); ++i) {
    FillRecord(records[i], adapters[i], static_cast<uint32_t>(i + 1), extra);
    // The links point into this buffer, so they hold only while it stays in place.
    records[i].Next = i + 1 < adapters.size() ? &records[i + 1] : nullptr;
  }
}

uint32_t AnswerAdaptersInfo(AdaptersInfoScript& script, IP_ADAPTER_INFO* buffer, uint32_t* size) {
  // True on the second call, before the size is worked out. A buffer sized by the first call is
  // then too small, and the caller gets an overflow with the new size.
  if (script.calls++ == 1) {
    script.adapters.insert(script.adapters.end(), script.appearing_after_first_call.begin(),
                           script.appearing_after_first_call.end());
  }
  if (size == nullptr) return VORNIX_ERROR_INVALID_PARAMETER;
  uint32_t needed = AdapterListSize(script.adapters);
  // A scripted answer to the size query leaves *size as the caller set it.
  if (buffer == nullptr && script.size_query_answer) return *script.size_query_answer;
  if (buffer != nullptr && script.fetch_answer) {
    // The scripted answer is returned even when the list fits and has been written, so a caller
    // must go by the code and not by the buffer.
    if (*size >= needed) LayOutAdapterList(script.adapters, buffer);
    return *script.fetch_answer;
  }
  // Tested before the size, so an empty list gives this error even for a size query and never
  // reports 0 bytes as needed.
  if (script.adapters.empty()) return VORNIX_ERROR_NO_DATA;
  if (buffer == nullptr || *size < needed) {
    *size = needed;
    return VORNIX_ERROR_BUFFER_OVERFLOW;
  }
  LayOutAdapterList(script.adapters, buffer);
  return VORNIX_NO_ERROR;
}

}  // namespace vornix::testing
