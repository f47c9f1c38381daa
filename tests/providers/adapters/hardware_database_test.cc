// Adapter descriptions from the system's own hardware-database lookup: a
// small database compiled by systemd-hwdb is bound over the system's
// database files in a mount namespace of the test's own thread, so the
// provider's default lookup reads it as it reads the real one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "adapter_description.h"
#include "file_tree.h"
#include "net_sysfs_fixture.h"
#include "vornix/iphlpapi.h"

namespace vornix::adapters {
namespace {

using testing::NetSysfsFixture;
using testing::UpEthernetLink;

// Models no real database holds, so that an answer can only come from ours.
constexpr char kSource[] =
    "pci:v00001AF4d00001000*\n"
    " ID_MODEL_FROM_DATABASE=Vornix test virtio NIC\n"
    "\n"
    "usb:v0BDAp8153*\n"
    " ID_MODEL_FROM_DATABASE=Vornix test USB Ethernet\n";

// Where libudev looks for the compiled database, first found first.
constexpr const char* kDatabasePaths[] = {
    "/etc/systemd/hwdb/hwdb.bin", "/etc/udev/hwdb.bin",     "/usr/lib/systemd/hwdb/hwdb.bin",
    "/lib/systemd/hwdb/hwdb.bin", "/usr/lib/udev/hwdb.bin", "/lib/udev/hwdb.bin",
};

// Runs body on a fresh thread whose mount namespace has database bound over
// every database file the system has. False when that cannot be set up.
bool WithDatabase(const std::string& database, const std::function<void()>& body) {
  bool bound = false;
  std::thread thread([&] {
    if (unshare(CLONE_FS | CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      return;
    }
    for (const char* path : kDatabasePaths) {
      if (access(path, F_OK) != 0) continue;
      if (mount(database.c_str(), path, nullptr, MS_BIND, nullptr) != 0) return;
      bound = true;
    }
    if (bound) body();
  });
  thread.join();
  return bound;
}

struct Case {
  const char* what;
  std::function<rtnl::LinkRecord(NetSysfsFixture&)> build;
  const char* description;
};

const Case kCases[] = {
    {"a virtio NIC: the PCI device's model",
     [](NetSysfsFixture& sys) {
       sys.AddDevice("pci0000:00/0000:00:03.0", "pci",
                     {{"modalias", "pci:v00001AF4d00001000sv00001AF4sd00000001bc02sc00i00\n"}});
       rtnl::LinkRecord link = UpEthernetLink(2, "ens3");
       sys.AddLink("pci0000:00/0000:00:03.0", link);
       return link;
     },
     "Vornix test virtio NIC"},
    {"a USB adapter: its USB device's model",
     [](NetSysfsFixture& sys) {
       sys.AddDevice("pci0000:00/0000:00:14.0", "pci",
                     {{"modalias", "pci:v00008086d00009D2Fsv000017AAsd00002245bc0Csc03i30\n"}});
       sys.AddDevice("pci0000:00/0000:00:14.0/usb2/2-1", "usb",
                     {{"idVendor", "0bda\n"}, {"idProduct", "8153\n"}});
       rtnl::LinkRecord link = UpEthernetLink(3, "enx020000000003");
       sys.AddLink("pci0000:00/0000:00:14.0/usb2/2-1", link);
       return link;
     },
     "Vornix test USB Ethernet"},
    {"a device the database does not know: the interface name",
     [](NetSysfsFixture& sys) {
       sys.AddDevice("pci0000:00/0000:02:00.0", "pci",
                     {{"modalias", "pci:v000010ECd00008168sv00001043sd00008677bc02sc00i00\n"}});
       rtnl::LinkRecord link = UpEthernetLink(4, "enp2s0");
       sys.AddLink("pci0000:00/0000:02:00.0", link);
       return link;
     },
     "enp2s0"},
};

TEST(HardwareDatabaseTest, TheProviderDescribesADeviceByItsModelInTheSystemsDatabase) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root for a mount namespace";
  ::vornix::testing::FileTree tree;
  ::vornix::testing::FileTree::Write(tree.root() + "/etc/udev/hwdb.d/60-vornix-test.hwdb", kSource);
  std::string update = "systemd-hwdb update --strict --root=" + tree.root() + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(update.c_str()), 0) << "systemd-hwdb (Debian package udev) failed";
  std::string database = tree.root() + "/etc/udev/hwdb.bin";
  ASSERT_EQ(access(database.c_str(), R_OK), 0);

  bool bound = WithDatabase(database, [] {
    for (const Case& c : kCases) {
      SCOPED_TRACE(c.what);
      NetSysfsFixture sys;
      rtnl::LinkRecord link = c.build(sys);
      DescriptionSources sources;  // the provider's own lookup
      sources.sysfs = sys.sysfs();
      EXPECT_EQ(DescribeAdapter(link, &sources).description, c.description);
    }
  });
  EXPECT_TRUE(bound) << "no hardware database file of the system to bind over";
}

}  // namespace
}  // namespace vornix::adapters
