// Which descriptions a new table takes over from the one before it.
#include "adapter_table.h"

#include <gtest/gtest.h>

#include <cstring>

#include "net_sysfs_fixture.h"

namespace vornix::adapters {
namespace {

using testing::NetSysfsFixture;
using testing::UpEthernetLink;

std::string VirtioModel(const char*) {
  return "Virtio network device";
}

TEST(AdapterTableTest, OnlyAnUnchangedLinkKeepsItsDescription) {
  // No device behind the links: each is described by its name.
  NetSysfsFixture empty;
  DescriptionSources sources;
  sources.sysfs = empty.sysfs();
  NetworkSnapshot state;
  state.links = {UpEthernetLink(2, "eth0"), UpEthernetLink(3, "eth1")};
  auto first = BuildAdapterTable(1, state, nullptr, &sources);
  ASSERT_EQ(first->facts.size(), 2u);
  EXPECT_EQ(first->facts[0].description, "eth0");

  // eth0 renamed: described anew. eth1 is now shown as a virtio NIC, but is
  // the same link as before, so it keeps what it was first described as.
  std::strcpy(state.links[0].name, "lan0");
  NetSysfsFixture sys;
  sys.AddDevice("pci0000:00/0000:00:03.0", "pci",
                {{"modalias", "pci:v00001AF4d00001000sv00001AF4sd00000001bc02sc00i00\n"}});
  sys.AddLink("pci0000:00/0000:00:03.0", state.links[0]);
  sys.AddLink("pci0000:00/0000:00:03.0", state.links[1]);
  sources.sysfs = sys.sysfs();
  sources.look_up_model = VirtioModel;
  auto second = BuildAdapterTable(1, state, first.get(), &sources);
  ASSERT_EQ(second->facts.size(), 2u);
  EXPECT_EQ(second->facts[0].description, "Virtio network device");
  EXPECT_EQ(second->facts[1].description, "eth1");
}

}  // namespace
}  // namespace vornix::adapters
