// The link reader on hand-made messages that a kernel does not send but a
// reader must survive: attributes that claim more bytes than there are, and
// texts without their terminator or longer than their field.
#include <gtest/gtest.h>
#include <linux/if_link.h>
#include <linux/rtnetlink.h>
#include <net/if_arp.h>

#include <cstring>

#include "link_messages.h"
#include "netlink_message.h"

namespace vornix::test {
namespace {

using rtnl::LinkRecord;

// An RTM_NEWLINK message of link 7 with the given attributes.
class LinkMessage : public ::testing::Test {
 protected:
  void SetUp() override {
    message_ = rtnl::PutRequestHeader(&request_, RTM_NEWLINK, 0, 0);
    auto* header = static_cast<ifinfomsg*>(rtnl::PutFixedHeader(message_, sizeof(ifinfomsg)));
    header->ifi_index = 7;
    header->ifi_type = ARPHRD_ETHER;
  }
  nlattr* Put(uint16_t type, const void* payload, size_t length) {
    auto* attribute = reinterpret_cast<nlattr*>(request_.bytes + NLMSG_ALIGN(message_->nlmsg_len));
    rtnl::PutAttribute(message_, type, payload, length);
    return attribute;
  }
  LinkRecord Read() const {
    LinkRecord link;
    EXPECT_TRUE(rtnl::ReadLinkMessage(message_, true, &link));
    return link;
  }

  rtnl::Request request_;
  nlmsghdr* message_ = nullptr;
};

TEST_F(LinkMessage, AttributePastTheMessageEndEndsTheWalk) {
  Put(IFLA_IFNAME, "v0", 3);
  const uint8_t mac[6] = {2, 0, 0, 0, 0, 1};
  nlattr* address = Put(IFLA_ADDRESS, mac, sizeof mac);
  address->nla_len = 200;  // beyond the message
  LinkRecord link = Read();
  EXPECT_EQ(link.index, 7u);
  EXPECT_STREQ(link.name, "v0");
  EXPECT_EQ(link.address_length, 0u);
}

TEST_F(LinkMessage, TextsStayInsideTheirAttributeAndTheirField) {
  Put(IFLA_IFNAME, "abcdefghijklmnopqrstuvwxyz", 26);  // no terminator, longer than IFNAMSIZ
  char kind[2 * NLA_HDRLEN + 4] = {};
  auto* nested = reinterpret_cast<nlattr*>(kind);
  nested->nla_type = IFLA_INFO_KIND;
  nested->nla_len = NLA_HDRLEN + 3;
  std::memcpy(kind + NLA_HDRLEN, "tunXXXX", 7);  // "tun" without its NUL, padding after
  Put(IFLA_LINKINFO, kind, NLA_HDRLEN + 4);
  LinkRecord link = Read();
  EXPECT_STREQ(link.name, "abcdefghijklmno");
  EXPECT_STREQ(link.kind, "tun");
}

TEST_F(LinkMessage, OtherMessagesAreNotLinks) {
  message_->nlmsg_type = RTM_NEWADDR;
  LinkRecord link;
  EXPECT_FALSE(rtnl::ReadLinkMessage(message_, true, &link));
  message_->nlmsg_type = RTM_NEWLINK;
  message_->nlmsg_len = NLMSG_LENGTH(sizeof(ifinfomsg)) - 1;  // header cut
  EXPECT_FALSE(rtnl::ReadLinkMessage(message_, true, &link));
}

}  // namespace
}  // namespace vornix::test
