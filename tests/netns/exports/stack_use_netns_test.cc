// How much stack each export takes, through the real module and providers:
// each call runs on a thread whose stack the test painted, and the deepest
// byte no longer painted is its high-water mark. Held under kStackLimit,
// the figure the header and the reference pages state. GetReMoteIPMAC
// resolves afresh (the neighbour entry flushed first), its deepest path.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "VornixDllFun.h"
#include "netns.h"

namespace {

using vornix::test::Netns;

constexpr size_t kStackLimit = 32 * 1024;
// Room well past the limit, so that a call over it is measured, not killed.
constexpr size_t kPaintedStack = 512 * 1024;
constexpr uint8_t kPaint = 0xA5;

struct Painted {
  std::function<void()> call;
};

void* RunCall(void* painted) {
  static_cast<Painted*>(painted)->call();
  return nullptr;
}

// The bytes of stack call used, on a thread of its own in the calling
// thread's namespace (threads start in their creator's); 0 when the thread
// could not be made.
size_t StackUsedBy(const std::function<void()>& call) {
  void* stack = mmap(nullptr, kPaintedStack, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (stack == MAP_FAILED) return 0;
  std::memset(stack, kPaint, kPaintedStack);
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstack(&attributes, stack, kPaintedStack);
  Painted painted{call};
  pthread_t thread;
  size_t used = 0;
  if (pthread_create(&thread, &attributes, RunCall, &painted) == 0) {
    pthread_join(thread, nullptr);
    // The stack grows down: the lowest byte touched is the high-water mark.
    const auto* bytes = static_cast<const uint8_t*>(stack);
    size_t lowest = 0;
    while (lowest < kPaintedStack && bytes[lowest] == kPaint) ++lowest;
    used = kPaintedStack - lowest;
  }
  pthread_attr_destroy(&attributes);
  munmap(stack, kPaintedStack);
  return used;
}

// The same for a thread that did nothing: what the thread's own start
// (its thread-local block, glibc's start routine) takes from the stack.
size_t ThreadStartUse() {
  return StackUsedBy([] {});
}

class StackUse : public testing::Test {
 protected:
  void SetUp() override {
    if (!vornix::test::CanCreateNamespaces()) GTEST_SKIP() << "needs root and iproute2";
    ASSERT_TRUE(host_.ok() && peer_.ok());
    ASSERT_TRUE(vornix::test::ConnectVeth(host_, "sk0", "02:00:5e:40:00:01", "10.74.0.1/24", peer_,
                                          "sp0", "02:00:5e:40:00:02", "10.74.0.2/24"));
    module_ = dlopen("libVornixDllFun.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module_, nullptr) << dlerror();
  }
  void TearDown() override {
    if (module_ != nullptr) dlclose(module_);
  }
  template <typename F>
  F Get(const char* name) const {
    return reinterpret_cast<F>(dlsym(module_, name));
  }

  Netns host_{"skh"};
  Netns peer_{"skp"};
  void* module_ = nullptr;
};

TEST_F(StackUse, EveryExportFitsTheStatedStack) {
  auto get_computer_id = Get<int (*)(ComputerIDRecord*, unsigned char)>("GetComputerID");
  auto get_ip_mac = Get<int (*)(uint32_t, unsigned char*)>("GetIPMAC");
  auto get_name_and_mac = Get<int (*)(NameAndMACRecord*, int32_t*)>("GetNameAndMAC");
  auto get_remote_ip_mac = Get<int (*)(uint32_t, unsigned char*)>("GetReMoteIPMAC");
  ASSERT_TRUE(get_computer_id && get_ip_mac && get_name_and_mac && get_remote_ip_mac);
  uint32_t peer = 0;
  std::memcpy(&peer, "\x0a\x4a\x00\x02", 4);  // 10.74.0.2 in network order
  struct Case {
    const char* name;
    std::function<bool()> call;
  } cases[] = {
      {"GetComputerID",
       [&] {
         ComputerIDRecord record;
         get_computer_id(&record, 7);
         return true;
       }},
      {"GetIPMAC(0)",
       [&] {
         unsigned char mac[8] = {};
         return get_ip_mac(0, mac) == 1;
       }},
      {"GetNameAndMAC count and fill",
       [&] {
         int32_t count = 0;
         get_name_and_mac(nullptr, &count);
         NameAndMACRecord records[4] = {};
         if (count < 1 || count > 4) return false;
         get_name_and_mac(records, &count);
         return count == 1;
       }},
      {"GetReMoteIPMAC, resolved afresh",
       [&] {
         unsigned char mac[6] = {};
         return get_remote_ip_mac(peer, mac) == 1 && mac[5] == 0x02;
       }},
  };
  host_.Run([&] {
    size_t start = ThreadStartUse();
    // Twice each: the first call loads the providers and builds the table.
    for (int round = 0; round < 2; ++round) {
      for (const Case& c : cases) {
        ASSERT_EQ(host_.Exec("ip neigh flush dev sk0"), 0);
        bool answered = false;
        size_t used = StackUsedBy([&] { answered = c.call(); });
        EXPECT_TRUE(answered) << c.name;
        size_t by_call = used > start ? used - start : 0;
        EXPECT_LE(by_call, kStackLimit) << c.name << ", round " << round;
        std::printf("%s, round %d: %zu bytes of stack\n", c.name, round, by_call);
      }
    }
  });
}

}  // namespace
