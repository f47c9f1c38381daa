#include "neighbour_messages.h"
#include "message_reading.h"

#include <libmnl/libmnl.h>
#include <linux/neighbour.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

#include <cstring>

#include "arp_attributes.h"

namespace vornix::arp {
namespace {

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
  const nlattr* attributes[NDA_MAX + 1];
  if (!CollectAttributes(message, sizeof(ndmsg), attributes, NDA_MAX)) return false;
  const auto* header = static_cast<const ndmsg*>(mnl_nlmsg_get_payload(message));
  uint32_t destination = 0;
  if (header->ndm_family != AF_INET ||
      static_cast<uint32_t>(header->ndm_ifindex) != watch->ifindex ||
      !ReadU32(attributes[NDA_DST], &destination) || destination != watch->destination) {
    return false;
  }
  Neighbour& entry = watch->entry;
  entry = Neighbour{};
  entry.present = true;
  entry.state = header->ndm_state;
  ReadHardwareAddress(attributes[NDA_LLADDR], entry.address, sizeof entry.address, &entry.length);
  return true;
}

int ReadReplyMessage(const nlmsghdr* message, void* data) {
  return ReadWatchedEntry(message, static_cast<NeighbourWatch*>(data)) ? MNL_CB_STOP : MNL_CB_OK;
}

int ReadEventMessage(const nlmsghdr* message, void* data) {
  auto* watch = static_cast<NeighbourWatch*>(data);
  if (!ReadWatchedEntry(message, watch)) return MNL_CB_OK;
  return ClassifyNeighbour(watch->entry) == NeighbourVerdict::kPending ? MNL_CB_OK : MNL_CB_STOP;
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
  return rtnl::RunCallbacks(buf, length, seq, port, ReadReplyMessage, watch);
}

int ReadNeighbourEvents(const void* buf, size_t length, NeighbourWatch* watch) {
  // Notifications carry the sequence number and port of whichever request
  // caused them, so neither is checked; the socket takes only the kernel's.
  int status = rtnl::RunCallbacks(buf, length, 0, 0, ReadEventMessage, watch);
  return status == MNL_CB_ERROR ? MNL_CB_OK : status;
}

}  // namespace vornix::arp
