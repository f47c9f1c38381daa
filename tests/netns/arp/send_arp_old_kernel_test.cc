// SendARP where the kernel knows no SO_BINDTOIFINDEX (Linux before 5.0, and
// qemu-user): this program's setsockopt, which the loaded provider binds
// to, refuses it with ENOPROTOOPT, as such a kernel does, and records the
// interfaces named with SO_BINDTODEVICE instead.
#include <dlfcn.h>
#include <errno.h>
#include <sys/socket.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "netns.h"
#include "send_arp_fixture.h"

namespace {

std::atomic<bool> refuse_index{false};
std::mutex named_lock;
std::vector<std::string> named;  // SO_BINDTODEVICE's names, in order

}  // namespace

extern "C" int setsockopt(int fd, int level, int name, const void* value, socklen_t length) {
  static auto next = reinterpret_cast<int (*)(int, int, int, const void*, socklen_t)>(
      dlsym(RTLD_NEXT, "setsockopt"));
  if (level == SOL_SOCKET && name == SO_BINDTOIFINDEX && refuse_index) {
    errno = ENOPROTOOPT;
    return -1;
  }
  if (level == SOL_SOCKET && name == SO_BINDTODEVICE && refuse_index) {
    std::lock_guard<std::mutex> hold(named_lock);
    named.emplace_back(static_cast<const char*>(value),
                       strnlen(static_cast<const char*>(value), length));
  }
  return next(fd, level, name, value, length);
}

namespace {

using vornix::test::Answer;
using vornix::test::BecomeNobody;
using vornix::test::kFarMac;
using vornix::test::SameMac;
using vornix::test::SendArpTest;

class SendArpOldKernelTest : public SendArpTest {
 protected:
  void SetUp() override {
    SendArpTest::SetUp();
    refuse_index = true;
    std::lock_guard<std::mutex> hold(named_lock);
    named.clear();
  }
  void TearDown() override {
    refuse_index = false;
    SendArpTest::TearDown();
  }
  static std::vector<std::string> Named() {
    std::lock_guard<std::mutex> hold(named_lock);
    return named;
  }
};

// The trigger names the interface that the route check chose, and the
// resolution succeeds, for root and for an ordinary user alike.
TEST_F(SendArpOldKernelTest, NamesTheInterfaceAndResolvesThePeer) {
  Answer answer = Ask("10.61.0.2");
  EXPECT_EQ(answer.code, 0u);
  EXPECT_TRUE(SameMac(answer.mac, kFarMac));
  EXPECT_EQ(Named(), std::vector<std::string>{"arp0"});

  near_->Exec("ip neigh flush dev arp0");
  Answer as_nobody = near_->Run([&] {
    if (!BecomeNobody()) return Answer{};
    return Call("10.61.0.2", "0.0.0.0", 6);
  });
  EXPECT_EQ(as_nobody.code, 0u);
  EXPECT_TRUE(SameMac(as_nobody.mac, kFarMac));
}

}  // namespace
