/*
 * Sorts a message's attributes into a table indexed by type, then reads single values from it with
 * their lengths checked. The table holds pointers into the message, so the message buffer must
 * outlive it.
 */
#include "arp_attributes.h"

#include <cstring>

namespace vornix::arp {
namespace {

struct AttributeTable {
  const nlattr** slots;
  uint16_t max;
};

int StoreAttribute(const nlattr* attribute, void* data) {
  auto* table = static_cast<AttributeTable*>(data);
  uint16_t type = mnl_attr_get_type(attribute);
  // A type that occurs twice leaves its last occurrence in the slot.
  if (type <= table->max) table->slots[type] = attribute;
  return MNL_CB_OK;
}

}  // namespace

bool CollectAttributes(const nlmsghdr* message, size_t header_size, const nlattr** table,
                       uint16_t max) {
  // Cleared before the length check, so the slots are null even when this returns false.
  for (uint16_t i = 0; i <= max; ++i) table[i] = nullptr;
  if (mnl_nlmsg_get_payload_len(message) < header_size) return false;
  AttributeTable collected{table, max};
  // MNL_CB_STOP is 0 and MNL_CB_ERROR is -1, so only an error gives false.
  return mnl_attr_parse(message, static_cast<unsigned>(header_size), StoreAttribute, &collected) >=
         MNL_CB_STOP;
}

bool ReadU32(const nlattr* attribute, uint32_t* value) {
  if (attribute == nullptr || mnl_attr_get_payload_len(attribute) != sizeof(uint32_t)) return false;
  std::memcpy(value, mnl_attr_get_payload(attribute), sizeof(uint32_t));
  return true;
}

bool ReadHardwareAddress(const nlattr* attribute, uint8_t* bytes, size_t capacity,
                         uint8_t* length) {
  if (attribute == nullptr) return false;
  uint16_t size = mnl_attr_get_payload_len(attribute);
  if (size == 0 || size > capacity) return false;
  std::memcpy(bytes, mnl_attr_get_payload(attribute), size);
  *length = static_cast<uint8_t>(size);
  return true;
}

}  // namespace vornix::arp
