// SendARP's neighbour readers on any bytes: the reply to a neighbour query
// and a datagram of neighbour-group notifications. The keys are the watched
// interface and destination (network order).

#include <vector>

#include "fuzz_input.h"
#include "neighbour_messages.h"
#include "netlink_message.h"

namespace {

using vornix::fuzz::Require;

// Runs after either reader, whatever status it gave. The interface and destination are the
// question and must come back unchanged; only entry may carry what was read.
void CheckWatch(const vornix::arp::NeighbourWatch& watch, const vornix::fuzz::NetlinkInput& input) {
  Require(watch.ifindex == input.first_key && watch.destination == input.second_key,
          "the watched entry stays as asked");
  Require(watch.entry.length <= sizeof watch.entry.address, "an address fits its field");
  // Other verdicts may come with any length that fits the field; only kResolved promises exactly 6
  // bytes.
  if (vornix::arp::ClassifyNeighbour(watch.entry) == vornix::arp::NeighbourVerdict::kResolved) {
    Require(watch.entry.length == 6, "a resolved entry has 6 bytes");
  }
}

vornix::arp::NeighbourWatch WatchOf(const vornix::fuzz::NetlinkInput& input) {
  vornix::arp::NeighbourWatch watch;
  watch.ifindex = input.first_key;
  watch.destination = input.second_key;
  return watch;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vornix::fuzz::NetlinkInput input = vornix::fuzz::NetlinkInputOf(data, size);
  const std::vector<uint8_t>& bytes = input.datagram;
  vornix::arp::NeighbourWatch reply = WatchOf(input);
  int status = vornix::arp::ReadNeighbourReply(bytes.data(), bytes.size(), 0, 0, &reply);
  Require(status >= vornix::rtnl::kReadFailed && status <= vornix::rtnl::kReadMore,
          "a reader's status");
  CheckWatch(reply, input);

  vornix::arp::NeighbourWatch events = WatchOf(input);
  status = vornix::arp::ReadNeighbourEvents(bytes.data(), bytes.size(), &events);
  Require(status == vornix::rtnl::kReadMore || status == vornix::rtnl::kReadDone,
          "events never fail");
  CheckWatch(events, input);
  return 0;
}
