#include "neighbour_messages.h"

#include <linux/neighbour.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

#include <cstring>

#include "netlink_message.h"

namespace vornix::arp {
namespace {

using rtnl::Attribute;
using rtnl::kReadDone;
using rtnl::kReadMore;

// Every state in which the kernel holds a hardware address for the
// neighbour: learnt (reachable up to probe) or set by hand (permanent, noarp).
constexpr uint16_t kStatesWithAddress =
    NUD_REACHABLE | NUD_STALE | NUD_DELAY | NUD_PROBE | NUD_PERMANENT | NUD_NOARP;

bool IsZero(const uint8_t* bytes, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

// Reads message into watch->entry when it is about the watched entry.
bool ReadWatchedEntry(const nlmsghdr* message, NeighbourWatch* watch) {
  if (message->nlmsg_type != RTM_NEWNEIGH) return false;
  Attribute attributes[NDA_MAX + 1];
  if (!rtnl::CollectAttributes(message, sizeof(ndmsg), attributes, NDA_MAX)) return false;
  const auto* header = static_cast<const ndmsg*>(rtnl::FixedHeader(message, sizeof(ndmsg)));
  uint32_t destination = 0;
  if (header->ndm_family != AF_INET ||
      static_cast<uint32_t>(header->ndm_ifindex) != watch->ifindex ||
      !rtnl::ReadU32(attributes[NDA_DST], &destination) || destination != watch->destination) {
    return false;
  }
  Neighbour& entry = watch->entry;
  entry = Neighbour{};
  entry.present = true;
  entry.state = header->ndm_state;
  const Attribute& address = attributes[NDA_LLADDR];
  if (address && address.length > 0 && address.length <= sizeof entry.address) {
    std::memcpy(entry.address, address.payload, address.length);
    entry.length = static_cast<uint8_t>(address.length);
  }
  return true;
}

int ReadEventMessage(const nlmsghdr* message, NeighbourWatch* watch) {
  if (!ReadWatchedEntry(message, watch)) return kReadMore;
  return ClassifyNeighbour(watch->entry) == NeighbourVerdict::kPending ? kReadMore : kReadDone;
}

}  // namespace

NeighbourVerdict ClassifyNeighbour(const Neighbour& neighbour) {
  if (!neighbour.present) return NeighbourVerdict::kPending;
  if (neighbour.state & NUD_FAILED) return NeighbourVerdict::kFailed;
  if (neighbour.state & kStatesWithAddress) {
    // No address, another link type's, or all zeros (which no frame can be
    // sent to): the kernel has settled on an entry that names no host.
    bool usable = neighbour.length == 6 && !IsZero(neighbour.address, 6);
    return usable ? NeighbourVerdict::kResolved : NeighbourVerdict::kFailed;
  }
  return NeighbourVerdict::kPending;  // NUD_NONE, NUD_INCOMPLETE
}

bool IsPlaceholder(const Neighbour& neighbour, const uint8_t* own_address) {
  return neighbour.present && (neighbour.state & NUD_NOARP) && neighbour.length == 6 &&
         std::memcmp(neighbour.address, own_address, 6) == 0;
}

int ReadNeighbourReply(const void* buf, size_t length, uint32_t seq, uint32_t port,
                       NeighbourWatch* watch) {
  return rtnl::ReadAnswer(buf, length, seq, port, [watch](const nlmsghdr* message) {
    return ReadWatchedEntry(message, watch) ? kReadDone : kReadMore;
  });
}

int ReadNeighbourEvents(const void* buf, size_t length, NeighbourWatch* watch) {
  // Notifications carry the sequence number and port of whichever request
  // caused them, so neither is checked; the socket takes only the kernel's.
  int status = rtnl::ForEachMessage(
      buf, length, [watch](const nlmsghdr* message) { return ReadEventMessage(message, watch); });
  return status == rtnl::kReadFailed ? kReadMore : status;
}

}  // namespace vornix::arp
