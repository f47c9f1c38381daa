#include "live_snapshot.h"

#include <linux/rtnetlink.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace vornix::adapters {
namespace {

constexpr int kFreshStarts = 4;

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

// The messages of a datagram, or false when it is not a run of whole ones.
template <typename Visit>
bool ForEachMessage(const void* data, size_t length, Visit visit) {
  auto* message = static_cast<const nlmsghdr*>(data);
  unsigned left = static_cast<unsigned>(length);
  for (; NLMSG_OK(message, left); message = NLMSG_NEXT(message, left)) {
    if (!visit(message)) return false;
  }
  return left == 0;
}

}  // namespace

LiveSnapshot::LiveSnapshot() : LiveSnapshot([] { return std::make_unique<NetlinkSocket>(); }) {}

LiveSnapshot::LiveSnapshot(RouteSocketMaker make_socket) : make_socket_(std::move(make_socket)) {}

bool LiveSnapshot::TakeChanged() {
  bool changed = changed_;
  changed_ = false;
  return changed;
}

int LiveSnapshot::socket_fd() const {
  return socket_ != nullptr ? socket_->fd() : -1;
}

bool LiveSnapshot::Refresh() {
  // A host may have closed our descriptor and reused its number: then the
  // socket is gone, and the number is the host's.
  if (socket_ != nullptr && !socket_->StillOurs()) {
    socket_->Forget();
    socket_.reset();
  }
  for (int start = 0; start <= kFreshStarts; ++start) {
    if (socket_ == nullptr && (start == kFreshStarts || !Restart())) continue;
    if (Drain() && (!addresses_stale_ || DumpAddresses())) return true;
    socket_.reset();
  }
  socket_.reset();
  return false;
}

// A new socket joined to the groups before the dumps, so that no change
// falls between a dump and the notifications.
bool LiveSnapshot::Restart() {
  socket_ = make_socket_();
  changed_ = true;
  if (socket_ != nullptr && socket_->Open(RTNLGRP_LINK) && socket_->Join(RTNLGRP_IPV4_IFADDR) &&
      DumpLinks() && DumpAddresses()) {
    return true;
  }
  socket_.reset();
  return false;
}

bool LiveSnapshot::Drain() {
  char* buf = socket_->ReceiveBuffer();
  for (;;) {
    ssize_t got = socket_->ReceivePending(buf, rtnl::kReceiveBufferSize);
    if (got == 0) return true;
    if (got < 0) return false;  // ENOBUFS among them: start afresh
    if (!ForEachMessage(buf, static_cast<size_t>(got),
                        [this](const nlmsghdr* message) { return Notice(message); })) {
      return false;
    }
  }
}

// Sends request and hands each message of its answer to on_reply, and each
// notification that arrives meanwhile to Notice. False on a failed dump.
//
// A dump the kernel flags as interrupted (NLM_F_DUMP_INTR: the links or
// addresses changed while it ran) is taken as it is: the socket joined the
// notifications before the dump, so each change made meanwhile is queued
// behind it. Link changes are applied to the dump's result in order, and
// an address change marks the addresses stale for the next Refresh. Dumping
// again until one dump is whole would never end on a busy host.
template <typename OnReply>
bool LiveSnapshot::Dump(const nlmsghdr* request, OnReply on_reply) {
  return rtnl::RunExchange(
             *socket_, request,
             [&](const nlmsghdr* message) { return on_reply(message) ? MNL_CB_OK : MNL_CB_ERROR; },
             [this](const nlmsghdr* message) { return Notice(message); }) == 0;
}

bool LiveSnapshot::DumpLinks() {
  alignas(nlmsghdr) char request[rtnl::kRequestBytes];
  std::vector<LinkRecord> links;
  dumping_links_ = true;
  held_links_.clear();
  bool ok =
      Dump(rtnl::PutLinkDump(request, socket_->NextSequence()), [&links](const nlmsghdr* message) {
        LinkRecord link;
        if (!rtnl::ReadLinkMessage(message, true, &link)) return false;
        links.push_back(link);
        return true;
      });
  dumping_links_ = false;
  if (!ok) return false;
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
  return true;
}

bool LiveSnapshot::DumpAddresses() {
  alignas(nlmsghdr) char request[rtnl::kRequestBytes];
  std::vector<AddressRecord> addresses;
  // Notifications read during the dump may or may not be in it: they mark
  // the addresses stale again, for the next Refresh.
  addresses_stale_ = false;
  bool ok = Dump(rtnl::PutAddressDump(request, socket_->NextSequence()),
                 [&addresses](const nlmsghdr* message) {
                   AddressRecord address;
                   if (rtnl::ReadAddressMessage(message, &address)) addresses.push_back(address);
                   return true;
                 });
  if (!ok) {
    addresses_stale_ = true;
    return false;
  }
  if (!SameAddresses(addresses, state_.addresses)) {
    state_.addresses = std::move(addresses);
    changed_ = true;
  }
  return true;
}

// One notification. False when it does not parse, so that the copy starts
// afresh rather than miss a change.
bool LiveSnapshot::Notice(const nlmsghdr* message) {
  switch (message->nlmsg_type) {
    case RTM_NEWLINK:
    case RTM_DELLINK:
      return NoticeLink(message);
    case RTM_NEWADDR:
    case RTM_DELADDR:
      if (message->nlmsg_len < NLMSG_LENGTH(sizeof(ifaddrmsg))) return false;
      addresses_stale_ = true;
      return true;
    default:
      return true;  // nothing this copy holds
  }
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
