/*
 * Plays the kernel's side of a route socket from memory. Send turns a dump request into queued
 * datagrams stamped as answers to it, and Receive hands them out one a call. Notifications wait in
 * the shared ReplayedKernel instead, where ReceivePending takes them. The one-shot loss flags sit
 * there too, and each is cleared by the call that acts on it.
 */
#include "replay_socket.h"

#include <linux/if_addr.h>
#include <linux/rtnetlink.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace vornix::test {
namespace {

ssize_t Take(std::deque<Datagram>* queue, void* buf, size_t size) {
  if (queue->empty()) return 0;
  Datagram datagram = std::move(queue->front());
  queue->pop_front();
  // A datagram longer than buf is cut and its tail is gone, since it has already left the queue.
  size_t length = std::min(size, datagram.size());
  std::memcpy(buf, datagram.data(), length);
  return static_cast<ssize_t>(length);
}

// The recorded dump as the answer to port's request of seq, whole.
void Answer(const Recording& dump, uint32_t seq, uint32_t port, bool interrupted,
            std::deque<Datagram>* replies) {
  // Copied by value: the stamps below must not reach the recording, which later requests replay
  // again.
  for (Datagram datagram : dump.datagrams) {
    auto* message = reinterpret_cast<nlmsghdr*>(datagram.data());
    unsigned left = static_cast<unsigned>(datagram.size());
    for (; NLMSG_OK(message, left); message = NLMSG_NEXT(message, left)) {
      message->nlmsg_seq = seq;
      message->nlmsg_pid = port;
      if (interrupted) message->nlmsg_flags |= NLM_F_DUMP_INTR;
    }
    replies->push_back(std::move(datagram));
  }
}

}  // namespace

ReplaySocket::ReplaySocket(ReplayedKernel* kernel) : kernel_(kernel) {
  ++kernel_->sockets;
}

int ReplaySocket::Send(const nlmsghdr* request) {
  kernel_->requests.push_back(request->nlmsg_type);
  const Recording& dump = request->nlmsg_type == RTM_GETLINK ? kernel_->links : kernel_->addresses;
  if (kernel_->foreign_replies) {
    // Whole answers, each ended: a reader that took either as its own would
    // stop early or list the links twice.
    Answer(dump, request->nlmsg_seq, kReplayPort + 1, false, &replies_);
    Answer(dump, request->nlmsg_seq - 1, kReplayPort, false, &replies_);
  }
  // The loss passes to this socket, so its next Receive fails once. The answer is still queued
  // below, and a reader that asks again on this socket first meets these replies with their older
  // sequence number.
  lost_next_ = std::exchange(kernel_->lose_during_dump, false);
  Answer(dump, request->nlmsg_seq, kReplayPort, kernel_->interrupted, &replies_);
  return 0;
}

ssize_t ReplaySocket::Receive(void* buf, size_t size, rtnl::Deadline) {
  if (std::exchange(lost_next_, false)) {
    errno = ENOBUFS;
    return -1;
  }
  return Take(&replies_, buf, size);
}

ssize_t ReplaySocket::ReceivePending(void* buf, size_t size) {
  if (std::exchange(kernel_->lose_notifications, false)) {
    errno = ENOBUFS;
    return -1;
  }
  return Take(&kernel_->notifications, buf, size);
}

Datagram Notification(uint16_t type, uint8_t family, uint32_t index, size_t length) {
  bool link = type == RTM_NEWLINK || type == RTM_DELLINK;
  size_t whole = NLMSG_LENGTH(link ? sizeof(ifinfomsg) : sizeof(ifaddrmsg));
  // A given length must be at least NLMSG_HDRLEN, or room below wraps round. With 20, the header
  // takes 16 bytes and room is 4, so an ifinfomsg loses its ifi_index.
  Datagram datagram(length != 0 ? length : whole, 0);
  nlmsghdr header{};
  header.nlmsg_len = static_cast<uint32_t>(datagram.size());
  header.nlmsg_type = type;
  std::memcpy(datagram.data(), &header, sizeof header);
  uint8_t* body = datagram.data() + NLMSG_HDRLEN;
  size_t room = datagram.size() - NLMSG_HDRLEN;
  if (link) {
    ifinfomsg info{};
    info.ifi_family = family;
    info.ifi_index = static_cast<int>(index);
    std::memcpy(body, &info, std::min(sizeof info, room));
  } else {
    ifaddrmsg address{};
    address.ifa_family = family;
    address.ifa_index = index;
    std::memcpy(body, &address, std::min(sizeof address, room));
  }
  return datagram;
}

}  // namespace vornix::test
