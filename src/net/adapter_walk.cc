/*
 * Reads the fixed-size fields of adapter records within their bounds: text ends at its NUL or the
 * field's width, and a hardware-address length is capped at the array's size.
 */
#include "net/adapter_walk.h"

#include <cstring>
#include <string_view>

namespace vornix {
namespace {

// The view borrows field and leaves the NUL out; 16 bytes without a NUL give a view of all 16.
std::string_view FieldText(const char* field, size_t width) {
  const void* end = std::memchr(field, '\0', width);
  return {field,
          end != nullptr ? static_cast<size_t>(static_cast<const char*>(end) - field) : width};
}

}  // namespace

uint32_t HardwareAddressLength(const IP_ADAPTER_INFO& adapter) {
  return adapter.AddressLength < sizeof adapter.Address
             ? adapter.AddressLength
             : static_cast<uint32_t>(sizeof adapter.Address);
}

bool DescriptionContains(const IP_ADAPTER_INFO& adapter, const char* needle) {
  return FieldText(adapter.Description, sizeof adapter.Description).find(needle) !=
         std::string_view::npos;
}

DottedQuadValue ParseAddressText(const IP_ADDRESS_STRING& text) {
  // One byte beyond the field, so a text that fills it still gets a terminator.
  char copy[sizeof text.String + 1];
  std::string_view field = FieldText(text.String, sizeof text.String);
  std::memcpy(copy, field.data(), field.size());
  copy[field.size()] = '\0';
  return ParseDottedQuad(copy);
}

}  // namespace vornix
