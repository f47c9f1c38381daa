// What changes the identity and what does not, through the real module and
// the real IP Helper provider, in network namespaces the test creates: on
// the disk path (a provider that answers a serial) no network change
// touches the record; on the fallback path (no serial) bytes 5-10 follow
// the Ethernet links that are up in the calling thread's namespace, and
// bytes 0-4 (the volume serial and the tag) stay; with "/" a tmpfs (a
// private mount namespace) bytes 0-4 are not written at all.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "VornixDllFun.h"
#include "netns.h"

namespace {

using vornix::test::Netns;
using Bytes = std::array<unsigned char, 11>;

constexpr unsigned char kTag = 0x07;
constexpr unsigned char kUntouched = 0xEE;

struct Identity {
  int result = -1;
  Bytes bytes{};
  bool operator==(const Identity&) const = default;
};

void PrintTo(const Identity& identity, std::ostream* out) {
  *out << "result " << identity.result << ":";
  for (unsigned char b : identity.bytes) *out << ' ' << std::hex << int{b};
}

// The six bytes of an average, as they land in bytes 5-10.
Bytes WithMac(Bytes bytes, std::array<unsigned char, 6> mac) {
  std::memcpy(bytes.data() + 5, mac.data(), mac.size());
  return bytes;
}

class IdentityStudy : public testing::Test {
 protected:
  // provider: the libdiskserial.so to load before the module's first call.
  void Load(const char* provider) {
    if (!vornix::test::CanCreateNamespaces()) GTEST_SKIP() << "needs root and iproute2";
    ASSERT_TRUE(host_.ok() && peer_.ok());
    provider_ = dlopen(provider, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(provider_, nullptr) << dlerror();
    module_ = dlopen("libVornixDllFun.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module_, nullptr) << dlerror();
    get_computer_id_ = reinterpret_cast<GetComputerIDFn>(dlsym(module_, "GetComputerID"));
    ASSERT_NE(get_computer_id_, nullptr);
    // Two Ethernet links up in host_, their peers in peer_.
    ASSERT_TRUE(vornix::test::ConnectVeth(host_, "id0", "02:00:5e:30:00:10", "10.81.0.1/24", peer_,
                                          "pd0", "02:00:5e:40:00:10", "10.81.0.2/24"));
    ASSERT_TRUE(vornix::test::ConnectVeth(host_, "id1", "02:00:5e:30:00:20", "", peer_, "pd1",
                                          "02:00:5e:40:00:30", ""));
  }
  void TearDown() override {
    if (module_ != nullptr) dlclose(module_);
    if (provider_ != nullptr) dlclose(provider_);
  }

  // GetComputerID in namespace ns, into a record of kUntouched bytes.
  Identity In(const Netns& ns) const {
    return ns.Run([&] {
      Identity identity;
      identity.bytes.fill(kUntouched);
      identity.result =
          get_computer_id_(reinterpret_cast<ComputerIDRecord*>(identity.bytes.data()), kTag);
      return identity;
    });
  }

  Netns host_{"idh"};
  Netns peer_{"idp"};
  void* provider_ = nullptr;
  void* module_ = nullptr;
  GetComputerIDFn get_computer_id_ = nullptr;
};

// A change made to host_, and the record expected after it, in order.
struct Step {
  const char* change;  // a command run in host_; "" for none
  const char* what;
};

TEST_F(IdentityStudy, OnTheDiskPathNoNetworkChangeTouchesTheRecord) {
  Load(VORNIX_IDENTITY_ANSWERING_PROVIDER);
  // "12-34" folds to 1234; bytes 5-10 are not written.
  const Identity expected = {1,
                             {0xD2, 0x04, 0x00, 0x00, kTag, kUntouched, kUntouched, kUntouched,
                              kUntouched, kUntouched, kUntouched}};
  EXPECT_EQ(In(host_), expected);
  EXPECT_EQ(In(peer_), expected) << "another network namespace";
  const Step steps[] = {
      {"ip link set id1 down", "a link going down"},
      {"ip link set id0 address 02:00:5e:30:00:99", "a MAC change"},
      {"ip link add id2 type veth peer name id3 && ip link set id2 up && ip link set id3 up",
       "links added"},
      {"ip link add br9 type bridge && ip link set br9 up", "a bridge added"},
      {"ip link del id2", "links removed"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    ASSERT_EQ(host_.Exec(step.change), 0);
    EXPECT_EQ(In(host_), expected);
  }
}

TEST_F(IdentityStudy, OnTheFallbackPathBytes5To10FollowTheLinksThatAreUp) {
  Load(VORNIX_IDENTITY_SILENT_PROVIDER);
  const Identity base = In(host_);
  // Either the volume serial answered (1, bytes 0-4 written), or only the
  // average did (1, bytes 0-4 untouched): the average is always there.
  ASSERT_EQ(base.result, 1);
  if (base.bytes[4] != kTag) {
    EXPECT_EQ(base.bytes[0], kUntouched) << "a tag-less record has bytes 0-4 untouched";
  }
  // (0x10 + 0x20) / 2 in the last byte.
  EXPECT_EQ(base, (Identity{1, WithMac(base.bytes, {0x02, 0x00, 0x5e, 0x30, 0x00, 0x18})}));
  EXPECT_EQ(In(host_), base) << "a second call";
  // Another namespace: other links, so other bytes 5-10; bytes 0-4 stay.
  EXPECT_EQ(In(peer_), (Identity{1, WithMac(base.bytes, {0x02, 0x00, 0x5e, 0x40, 0x00, 0x20})}));
  struct Change {
    const char* command;
    const char* what;
    std::array<unsigned char, 6> mac;
  } changes[] = {
      {"ip link set id1 down", "a link going down", {0x02, 0x00, 0x5e, 0x30, 0x00, 0x10}},
      {"ip link set id1 up", "the link up again", {0x02, 0x00, 0x5e, 0x30, 0x00, 0x18}},
      {"ip link set id0 address 02:00:5e:30:00:40",
       "a MAC change",
       {0x02, 0x00, 0x5e, 0x30, 0x00, 0x30}},
      // veth pairs come up with random MACs: fixed ones here.
      {"ip link add id2 address 02:00:5e:30:00:60 type veth peer name id3 address "
       "02:00:5e:30:00:00 && ip link set id2 up && ip link set id3 up",
       "an up link pair added",
       {0x02, 0x00, 0x5e, 0x30, 0x00, 0x30}},
      {"ip link del id2", "the pair removed", {0x02, 0x00, 0x5e, 0x30, 0x00, 0x30}},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    ASSERT_EQ(host_.Exec(change.command), 0);
    EXPECT_EQ(In(host_), (Identity{1, WithMac(base.bytes, change.mac)}));
  }
}

TEST_F(IdentityStudy, OnTheFallbackPathATmpfsRootLeavesBytes0To4Unwritten) {
  Load(VORNIX_IDENTITY_SILENT_PROVIDER);
  // Once outside, so that both providers are resident before the chroot.
  const Identity outside = In(host_);
  ASSERT_EQ(outside.result, 1);
  char pattern[] = "/tmp/vornix-identity-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string root = pattern;
  const std::string netns = "/run/netns/" + host_.name();
  std::fflush(nullptr);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    alarm(60);
    int ns = open(netns.c_str(), O_RDONLY | O_CLOEXEC);
    if (ns < 0 || setns(ns, CLONE_NEWNET) != 0 || unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", root.c_str(), "tmpfs", 0, "size=1m") != 0) {
      _exit(77);
    }
    int file = open((root + "/file").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    if (file < 0 || close(file) != 0 || chroot(root.c_str()) != 0 || chdir("/") != 0) _exit(77);
    Bytes bytes;
    bytes.fill(kUntouched);
    int result = get_computer_id_(reinterpret_cast<ComputerIDRecord*>(bytes.data()), kTag);
    Bytes expected = WithMac(Bytes{}, {0x02, 0x00, 0x5e, 0x30, 0x00, 0x18});
    std::memset(expected.data(), kUntouched, 5);
    if (result != 1 || bytes != expected) {
      std::fprintf(stderr, "under a tmpfs root: result %d, bytes", result);
      for (unsigned char b : bytes) std::fprintf(stderr, " %02x", b);
      std::fprintf(stderr, "\n");
      _exit(1);
    }
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  rmdir(root.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot make the tmpfs root here";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
