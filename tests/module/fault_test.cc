// A host that turns faults into C++ exceptions (a SIGSEGV handler that
// throws, built with -fnon-call-exceptions) calls the network exports with
// an output pointer into a page it may not touch. The exception must reach
// the host, and on its way the module must still release what it took: the
// fake IP Helper provider (built without -z nodelete) is unloaded again,
// and the adapter buffer is freed (the asan build's leak check sees that).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>

#include <cstdlib>

#include "fake_scenarios.h"
#include "module_host.h"

// Throwing out of a signal handler is this host's whole point; a
// -fsanitize=thread build would report every allocation it makes there.
extern "C" const char* __tsan_default_options() {
  return "report_signal_unsafe=0";
}

namespace vornix::testing {
namespace {

struct Fault {};

void ThrowFault(int) {
  throw Fault{};
}

class FaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseNoDisplay();
    unsetenv(kScenarioVariable);
    ASSERT_TRUE(module_.ok()) << module_.error();
    struct sigaction action = {};
    action.sa_handler = &ThrowFault;
    action.sa_flags = SA_NODEFER;  // the handler is left by a throw, not a return
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(sigaction(SIGSEGV, &action, &previous_), 0);
    page_ = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(page_, MAP_FAILED);
  }
  void TearDown() override {
    sigaction(SIGSEGV, &previous_, nullptr);
    if (page_ != MAP_FAILED) munmap(page_, 4096);
  }
  template <typename Call>
  bool Faults(Call call) {
    try {
      call();
    } catch (const Fault&) {
      return true;
    }
    return false;
  }
  // After the fault the module still answers normally.
  void ExpectStillWorking() {
    unsigned char mac[8] = {};
    EXPECT_EQ(module_.exports().GetIPMAC(0, mac), 1);
    EXPECT_EQ(mac[5], 0x55);
    EXPECT_FALSE(IsLoaded("libiphlpapi.so"));
  }
  template <typename T>
  T* Untouchable() const {
    return static_cast<T*>(page_);
  }

  LoadedModule module_;
  struct sigaction previous_ = {};
  void* page_ = MAP_FAILED;
};

TEST_F(FaultTest, GetIPMACReleasesOnTheWayOut) {
  EXPECT_TRUE(Faults([&] { module_.exports().GetIPMAC(0, Untouchable<unsigned char>()); }));
  EXPECT_FALSE(IsLoaded("libiphlpapi.so"));
  ExpectStillWorking();
}

TEST_F(FaultTest, GetNameAndMACReleasesWhenARecordFaults) {
  int32_t count = -1;
  EXPECT_TRUE(
      Faults([&] { module_.exports().GetNameAndMAC(Untouchable<NameAndMACRecord>(), &count); }));
  EXPECT_FALSE(IsLoaded("libiphlpapi.so"));
  ExpectStillWorking();
}

TEST_F(FaultTest, GetNameAndMACReleasesWhenTheCountFaults) {
  EXPECT_TRUE(Faults([&] { module_.exports().GetNameAndMAC(nullptr, Untouchable<int32_t>()); }));
  EXPECT_FALSE(IsLoaded("libiphlpapi.so"));
  ExpectStillWorking();
}

// The disk serial is written with the disk-serial provider still loaded.
// (One fault a process: a ThreadSanitizer build takes a second as fatal.)
TEST_F(FaultTest, GetComputerIDReleasesWhenTheDiskSerialFaults) {
  setenv("VORNIX_FAKE_SERIAL", "12-34", 1);
  EXPECT_TRUE(Faults([&] { module_.exports().GetComputerID(Untouchable<ComputerIDRecord>(), 7); }));
  EXPECT_FALSE(IsLoaded("libdiskserial.so"));
  unsetenv("VORNIX_FAKE_SERIAL");
  ExpectStillWorking();
}

// Without a disk serial, the volume serial (or, on a root without one, the
// average) is written after what it came from was given back.
TEST_F(FaultTest, GetComputerIDReleasesWhenTheFallbackFaults) {
  unsetenv("VORNIX_FAKE_SERIAL");
  EXPECT_TRUE(Faults([&] { module_.exports().GetComputerID(Untouchable<ComputerIDRecord>(), 7); }));
  EXPECT_FALSE(IsLoaded("libdiskserial.so"));
  EXPECT_FALSE(IsLoaded("libiphlpapi.so"));
  ExpectStillWorking();
}

TEST_F(FaultTest, GetReMoteIPMACReleasesOnTheWayOut) {
  EXPECT_TRUE(
      Faults([&] { module_.exports().GetReMoteIPMAC(0x0100A8C0, Untouchable<unsigned char>()); }));
  EXPECT_FALSE(IsLoaded("libiphlpapi.so"));
  ExpectStillWorking();
}

}  // namespace
}  // namespace vornix::testing
