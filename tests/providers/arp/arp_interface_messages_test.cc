// Address dump and link record recorded from a real kernel: which interface
// carries an address, and its own hardware address.
#include "arp_interface_messages.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <linux/if_arp.h>

#include <cstring>

#include "netlink_message.h"
#include "recording.h"

namespace vornix::arp {
namespace {

// The index in the recordings, which must change with them if they are remade.
constexpr uint32_t kVethIndex = 9;

uint32_t Carrier(const char* address) {
  // The owner starts at index 0, which no interface has, so a 0 returned means that no entry of
  // the dump matched.
  AddressOwner owner{inet_addr(address), 0};
  int status = test::Replay(test::LoadRecording("addresses"),
                            [&](const void* buf, size_t length, uint32_t seq, uint32_t port) {
                              return ReadAddressDump(buf, length, seq, port, &owner);
                            });
  EXPECT_EQ(status, rtnl::kReadDone);
  return owner.ifindex;
}

TEST(AddressDump, FindsTheInterfaceCarryingAnAddress) {
  EXPECT_EQ(Carrier("10.77.0.1"), kVethIndex);
  EXPECT_EQ(Carrier("127.0.0.1"), 1u);
  EXPECT_EQ(Carrier("10.77.0.2"), 0u);  // the peer's, not ours
  EXPECT_EQ(Carrier("0.0.0.0"), 0u);
}

// The status of the replay is not checked here: a caller tells a missing link by the record's
// index, still 0.
LinkRecord Link(uint32_t ifindex) {
  LinkRecord link;
  test::Replay(test::LoadRecording("link"),
               [&](const void* buf, size_t length, uint32_t seq, uint32_t port) {
                 return ReadLinkReply(buf, length, seq, port, ifindex, &link);
               });
  return link;
}

TEST(LinkReply, GivesTheInterfacesOwnAddress) {
  LinkRecord link = Link(kVethIndex);
  // Asserted first, so that the six bytes compared below are known to be an Ethernet address.
  ASSERT_TRUE(HasEthernetAddress(link));
  const uint8_t own[6] = {0x02, 0x00, 0x00, 0x00, 0x01, 0x01};
  EXPECT_EQ(0, std::memcmp(link.address, own, 6));
  EXPECT_EQ(Link(kVethIndex + 1).index, 0u);  // not in the reply
}

// One field changes at a time, to show that type and length both count: loopback with 6 bytes is
// refused, Ethernet with 6 accepted, Ethernet with 0 refused.
TEST(LinkReply, LoopbackHasNoEthernetAddress) {
  LinkRecord loopback;
  loopback.index = 1;
  loopback.hardware_type = ARPHRD_LOOPBACK;
  loopback.address_length = 6;
  EXPECT_FALSE(HasEthernetAddress(loopback));
  loopback.hardware_type = ARPHRD_ETHER;
  EXPECT_TRUE(HasEthernetAddress(loopback));
  loopback.address_length = 0;
  EXPECT_FALSE(HasEthernetAddress(loopback));
}

}  // namespace
}  // namespace vornix::arp
