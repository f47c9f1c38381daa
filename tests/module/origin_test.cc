// The real module loaded from a folder that holds the fake providers beside
// it, with LD_LIBRARY_PATH naming an empty folder: the providers must be
// found through the module's RUNPATH $ORIGIN, and never in the current
// directory, which holds a planted libiphlpapi.so.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "module_host.h"

#ifndef VORNIX_BESIDE_DIR
#error "VORNIX_BESIDE_DIR names the folder of the module copy with its providers"
#endif

namespace vornix::testing {
namespace {

using Bytes = std::vector<unsigned char>;

TEST(OriginTest, ProvidersBesideTheModuleAreFound) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  // The sanitizers intercept dlopen, so the loader takes the interceptor,
  // not the module, as the caller and never reads the module's RUNPATH.
  GTEST_SKIP() << "RUNPATH lookup from a library does not work under sanitizers";
#endif
  UseNoDisplay();
  setenv("VORNIX_FAKE_SERIAL", "12-34", 1);
  LoadedModule module(VORNIX_BESIDE_DIR "/libVornixDllFun.so");
  ASSERT_TRUE(module.ok()) << module.error();
  unsigned char mac[8] = {};
  EXPECT_EQ(module.exports().GetIPMAC(0, mac), 1);
  EXPECT_EQ(Bytes(mac, mac + 6), (Bytes{0x00, 0x11, 0x22, 0x33, 0x44, 0x55}));
  EXPECT_EQ(module.exports().GetReMoteIPMAC(0x0100A8C0, mac), 1);
  EXPECT_EQ(Bytes(mac, mac + 6), (Bytes{0x02, 0xA0, 0xC0, 0xA8, 0x00, 0x01}));
  ComputerIDRecord id{};
  EXPECT_EQ(module.exports().GetComputerID(&id, 0x07), 1);
  EXPECT_EQ(Bytes(id.number, id.number + 4), (Bytes{0xD2, 0x04, 0x00, 0x00}));
}

}  // namespace
}  // namespace vornix::testing
