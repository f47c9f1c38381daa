// Neighbour (ARP cache) entries read from received rtnetlink bytes without
// I/O: the answer to a neighbour query and the notifications of the
// neighbour group, and what an entry's state means for SendARP.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vornix::arp {

struct Neighbour {
  bool present = false;
  uint16_t state = 0;  // NUD_*
  uint8_t address[8] = {};
  uint8_t length = 0;  // of address; the kernel sends one only for valid states
};

enum class NeighbourVerdict {
  kPending,   // no entry yet, or still being resolved
  kResolved,  // a valid entry (static ones included) with a 6-byte hardware address
  kFailed,    // resolution failed, or the entry holds no usable address
};

NeighbourVerdict ClassifyNeighbour(const Neighbour& neighbour);

// True for the entry the kernel makes by itself for any target on a link
// that does no ARP: NUD_NOARP with the link's own hardware address
// (own_address, 6 bytes), which says nothing of the neighbour.
bool IsPlaceholder(const Neighbour& neighbour, const uint8_t* own_address);

// The one entry being looked for: destination (network order) on ifindex.
struct NeighbourWatch {
  uint32_t ifindex = 0;
  uint32_t destination = 0;
  Neighbour entry;  // the latest news of it
};

// Reads the reply to the neighbour query with seq sent from port. Returns
// as a datagram reader does (netlink_message.h): kReadDone once the entry
// was read, kReadFailed with errno set (ENOENT when the kernel has no such
// entry).
int ReadNeighbourReply(const void* buf, size_t length, uint32_t seq, uint32_t port,
                       NeighbourWatch* watch);

// Reads one datagram of neighbour-group notifications. Returns kReadDone
// once the watched entry was resolved or failed, kReadMore otherwise.
int ReadNeighbourEvents(const void* buf, size_t length, NeighbourWatch* watch);

}  // namespace vornix::arp
