// The fixture of the SendARP namespace tests: the real libiphlpapi.so,
// loaded by name, inside network namespaces that each test creates: near
// (10.61.0.1 on arp0) is joined to far (10.61.0.2 on arp1) by a veth pair
// with fixed MACs.
#pragma once

#include <arpa/inet.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "netns.h"
#include "vornix/iphlpapi.h"

namespace vornix::test {

inline const uint8_t kNearMac[6] = {0x02, 0x61, 0x00, 0x00, 0x00, 0x01};
inline const uint8_t kFarMac[6] = {0x02, 0x61, 0x00, 0x00, 0x00, 0x02};
inline constexpr uint8_t kUntouched = 0xee;

struct Answer {
  uint32_t code = ~0u;
  uint32_t length = 0;
  uint8_t mac[8] = {};
  double seconds = 0;
};

inline bool SameMac(const uint8_t* got, const uint8_t* want) {
  return std::memcmp(got, want, 6) == 0;
}

// Makes the calling thread nobody, without groups or capabilities; false
// when it failed or left the thread privileged. Raw system calls change
// this thread's credentials only (the C library's wrappers would change
// every thread's): call it on a thread of its own, that ends afterwards.
inline bool BecomeNobody() {
  constexpr long kNobody = 65534;
  if (syscall(SYS_setgroups, 0, nullptr) != 0 ||
      syscall(SYS_setresgid, kNobody, kNobody, kNobody) != 0 ||
      syscall(SYS_setresuid, kNobody, kNobody, kNobody) != 0) {
    return false;
  }
  int raw = socket(AF_PACKET, SOCK_RAW | SOCK_CLOEXEC, 0);
  if (raw < 0) return true;
  close(raw);
  return false;  // still privileged: a test would prove nothing
}

// Quiet links: no IPv6 chatter, so a packet counter shows our traffic only.
inline bool MakeQuiet(const Netns& ns) {
  return ns.Exec(
             "sysctl -qw net.ipv6.conf.all.disable_ipv6=1 "
             "net.ipv6.conf.default.disable_ipv6=1") == 0;
}

class SendArpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!CanCreateNamespaces()) GTEST_SKIP() << "needs root and iproute2";
    library_ = dlopen("libiphlpapi.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library_, nullptr) << dlerror();
    send_arp_ = reinterpret_cast<SendARPFn>(dlsym(library_, "SendARP"));
    ASSERT_NE(send_arp_, nullptr);
    near_ = std::make_unique<Netns>("arpn");
    far_ = std::make_unique<Netns>("arpf");
    ASSERT_TRUE(near_->ok() && far_->ok() && MakeQuiet(*near_) && MakeQuiet(*far_));
    ASSERT_TRUE(ConnectVeth(*near_, "arp0", "02:61:00:00:00:01", "10.61.0.1/24", *far_, "arp1",
                            "02:61:00:00:00:02", "10.61.0.2/24"));
  }
  void TearDown() override {
    if (library_ != nullptr) dlclose(library_);
  }

  // Calls SendARP in the calling thread, which must be inside a namespace.
  Answer Call(const char* destination, const char* source, uint32_t length) const {
    Answer answer;
    std::memset(answer.mac, kUntouched, sizeof answer.mac);
    answer.length = length;
    auto start = std::chrono::steady_clock::now();
    answer.code = send_arp_(inet_addr(destination), inet_addr(source), answer.mac, &answer.length);
    answer.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return answer;
  }

  Answer Ask(const char* destination, const char* source = "0.0.0.0", uint32_t length = 8) const {
    return near_->Run([&] { return Call(destination, source, length); });
  }

  uint64_t SentPackets(const char* ifname = "arp0") const {
    std::string count =
        near_->ExecOutput(std::string("cat /sys/class/net/") + ifname + "/statistics/tx_packets");
    return std::stoull(count.empty() ? "0" : count);
  }

  void ExpectFailure(const Answer& answer, uint32_t code) const {
    EXPECT_EQ(answer.code, code);
    EXPECT_EQ(answer.length, 0u);
    for (uint8_t byte : answer.mac) EXPECT_EQ(byte, kUntouched);
  }

  void* library_ = nullptr;
  SendARPFn send_arp_ = nullptr;
  std::unique_ptr<Netns> near_, far_;
};

}  // namespace vornix::test
