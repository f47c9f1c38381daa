#include "live_snapshot.h"

#include <linux/rtnetlink.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace vornix::adapters {
namespace {

bool SameAddresses(const std::vector<AddressRecord>& a, const std::vector<AddressRecord>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const AddressRecord& x, const AddressRecord& y) {
                      return x.index == y.index && x.prefix_length == y.prefix_length &&
                             std::memcmp(x.address, y.address, sizeof x.address) == 0;
                    });
}

bool SameLink(const LinkRecord& a, const LinkRecord& b) {
  return a.index == b.index && a.hardware_type == b.hardware_type && a.flags == b.flags &&
         a.address_length == b.address_length &&
         std::memcmp(a.address, b.address, sizeof a.address) == 0 &&
         std::strcmp(a.name, b.name) == 0 && std::strcmp(a.kind, b.kind) == 0;
}

}  // namespace

LiveSnapshot::LiveSnapshot(int receive_bytes)
    : LiveSnapshot([] { return std::make_unique<rtnl::NetlinkSocket>(); }, receive_bytes) {}

LiveSnapshot::LiveSnapshot(RouteSocketMaker make_socket, int receive_bytes)
    : make_socket_(std::move(make_socket)), receive_bytes_(receive_bytes) {}

bool LiveSnapshot::TakeChanged() {
  bool changed = changed_;
  changed_ = false;
  return changed;
}

int LiveSnapshot::Refresh() {
  // A host may have closed our descriptor and reused its number: then the
  // socket is gone, and the number is the host's.
  if (socket_ != nullptr && !socket_->StillOurs()) {
    socket_->Forget();
    socket_.reset();
  }
  bool fresh = socket_ == nullptr;
  if (fresh) {
    if (int error = Restart()) return error;
  }
  if (int drained = Drain()) {
    // The socket itself failed: one fresh start, unless this was one.
    socket_.reset();
    if (fresh) return drained;
    if (int error = Restart()) return error;
    if ((drained = Drain()) != 0) {
      socket_.reset();
      return drained;
    }
  }
  if (resync_owed_) return Resync();
  if (addresses_stale_) return DumpAddresses();
  return 0;
}

// A new socket joined to the groups before the dumps, so that no change
// falls between a dump and the notifications.
int LiveSnapshot::Restart() {
  socket_ = make_socket_();
  changed_ = true;
  resync_owed_ = false;
  int error = socket_ == nullptr ? ENOMEM : socket_->Open(RTNLGRP_LINK, receive_bytes_);
  if (error == 0) error = socket_->Join(RTNLGRP_IPV4_IFADDR);
  if (error == 0) error = DumpLinks();
  if (error == 0) error = DumpAddresses();
  if (error != 0) socket_.reset();
  return error;
}

// Both dumps again on the socket, whose queue was drained: what was lost
// is in them. Lost again meanwhile, the next Refresh resyncs again.
int LiveSnapshot::Resync() {
  resync_owed_ = false;
  int error = DumpLinks();
  if (error == 0) error = DumpAddresses();
  if (error != 0) socket_.reset();
  return error;
}

// Reads every queued notification. Lost ones (ENOBUFS) and ones that do not
// parse leave a resync owed; 0, or the errno of a failed socket.
int LiveSnapshot::Drain() {
  uint8_t* buf = socket_->ReceiveBuffer();
  for (;;) {
    errno = 0;
    ssize_t got = socket_->ReceivePending(buf, rtnl::kReceiveBufferSize);
    if (got == 0) return 0;
    if (got < 0 && errno == ENOBUFS) {
      resync_owed_ = true;
      continue;
    }
    if (got < 0) return errno != 0 ? errno : EIO;
    rtnl::ForEachMessage(buf, static_cast<size_t>(got),
                         [this](const nlmsghdr* message) { return Notice(message); });
  }
}

// Sends request and hands each message of its answer to on_reply, and each
// notification that arrives meanwhile to Notice. 0, or the errno of a
// failed dump.
//
// A dump the kernel flags as interrupted (NLM_F_DUMP_INTR: the links or
// addresses changed while it ran) is taken as it is: the socket joined the
// notifications before the dump, so each change made meanwhile is queued
// behind it. Link changes are applied to the dump's result in order, and
// an address change marks the addresses stale for the next Refresh. Dumping
// again until one dump is whole would never end on a busy host.
template <typename OnReply>
int LiveSnapshot::Dump(const nlmsghdr* request, OnReply on_reply) {
  rtnl::ExchangeNotes notes;
  int error = rtnl::RunExchange(
      *socket_, request, on_reply, [this](const nlmsghdr* message) { return Notice(message); },
      &notes);
  if (notes.lost) resync_owed_ = true;
  return error;
}

int LiveSnapshot::DumpLinks() {
  rtnl::Request request;
  std::vector<LinkRecord> links;
  links.reserve(state_.links.size());
  dumping_links_ = true;
  held_links_.clear();
  int error =
      Dump(rtnl::PutLinkDump(&request, socket_->NextSequence()), [&links](const nlmsghdr* message) {
        LinkRecord link;
        if (rtnl::ReadLinkMessage(message, true, &link)) links.push_back(link);
        return rtnl::kReadMore;
      });
  dumping_links_ = false;
  if (error != 0) return error;
  state_.links = std::move(links);
  for (const HeldLink& held : held_links_) {
    if (held.removed) {
      RemoveLink(held.link.index);
    } else {
      ApplyLink(held.link);
    }
  }
  held_links_.clear();
  changed_ = true;
  return 0;
}

int LiveSnapshot::DumpAddresses() {
  rtnl::Request request;
  std::vector<AddressRecord> addresses;
  addresses.reserve(state_.addresses.size());
  // Notifications read during the dump may or may not be in it: they mark
  // the addresses stale again, for the next Refresh.
  addresses_stale_ = false;
  int error = Dump(rtnl::PutAddressDump(&request, socket_->NextSequence()),
                   [&addresses](const nlmsghdr* message) {
                     AddressRecord address;
                     if (rtnl::ReadAddressMessage(message, &address)) addresses.push_back(address);
                     return rtnl::kReadMore;
                   });
  if (error != 0) {
    addresses_stale_ = true;
    return error;
  }
  if (!SameAddresses(addresses, state_.addresses)) {
    state_.addresses = std::move(addresses);
    changed_ = true;
  }
  return 0;
}

// One notification. One that does not parse leaves a resync owed, so that
// the copy never misses a change. Always goes on (kReadMore).
int LiveSnapshot::Notice(const nlmsghdr* message) {
  switch (message->nlmsg_type) {
    case RTM_NEWLINK:
    case RTM_DELLINK:
      if (!NoticeLink(message)) resync_owed_ = true;
      break;
    case RTM_NEWADDR:
    case RTM_DELADDR:
      if (message->nlmsg_len < NLMSG_LENGTH(sizeof(ifaddrmsg))) resync_owed_ = true;
      addresses_stale_ = true;
      break;
    default:
      break;  // nothing this copy holds
  }
  return rtnl::kReadMore;
}

bool LiveSnapshot::NoticeLink(const nlmsghdr* message) {
  if (message->nlmsg_len < NLMSG_LENGTH(sizeof(ifinfomsg))) return false;
  ifinfomsg header;
  std::memcpy(&header, NLMSG_DATA(message), sizeof header);
  // Only AF_UNSPEC messages are about the link itself. A bridge port's
  // AF_BRIDGE messages (a port added or removed, its bridge deleted) tell
  // its bridge state: an RTM_DELLINK of them deletes no link.
  if (header.ifi_family != AF_UNSPEC) return true;
  HeldLink held;
  if (message->nlmsg_type == RTM_NEWLINK) {
    if (!rtnl::ReadLinkMessage(message, true, &held.link)) return false;
  } else {
    held.removed = true;
    held.link.index = static_cast<uint32_t>(header.ifi_index);
  }
  if (dumping_links_) {
    held_links_.push_back(held);
  } else if (held.removed) {
    RemoveLink(held.link.index);
  } else {
    ApplyLink(held.link);
  }
  return true;
}

void LiveSnapshot::ApplyLink(const LinkRecord& link) {
  for (LinkRecord& known : state_.links) {
    if (known.index != link.index) continue;
    if (!SameLink(known, link)) {
      known = link;
      changed_ = true;
    }
    return;
  }
  state_.links.push_back(link);
  changed_ = true;
}

// A link that left (deleted, or moved to another namespace) takes its
// addresses along.
void LiveSnapshot::RemoveLink(uint32_t index) {
  auto gone = [index](const auto& record) { return record.index == index; };
  size_t links = state_.links.size();
  size_t addresses = state_.addresses.size();
  std::erase_if(state_.links, gone);
  std::erase_if(state_.addresses, gone);
  if (links != state_.links.size() || addresses != state_.addresses.size()) changed_ = true;
}

}  // namespace vornix::adapters
