// Small helpers for reading rtnetlink attributes safely, free of I/O.
#pragma once

#include <libmnl/libmnl.h>

#include <cstddef>
#include <cstdint>

namespace vornix::arp {

// Collects the attributes that follow message's fixed header of
// header_size bytes into table[0..max] (others are ignored). False when the
// message is too short to hold that header. table must have max + 1 slots.
bool CollectAttributes(const nlmsghdr* message, size_t header_size, const nlattr** table,
                       uint16_t max);

// A 32-bit attribute's value, as it sits in memory; false when attribute is
// null or its payload is not 4 bytes.
bool ReadU32(const nlattr* attribute, uint32_t* value);

// Copies a hardware address of at most capacity bytes; false when attribute
// is null, empty or longer than capacity.
bool ReadHardwareAddress(const nlattr* attribute, uint8_t* bytes, size_t capacity, uint8_t* length);

}  // namespace vornix::arp
