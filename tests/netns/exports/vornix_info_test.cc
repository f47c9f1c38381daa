// vornix-info as a person runs it: in a namespace with known links, and with
// bad arguments.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "netns.h"

namespace {

using vornix::test::Netns;
using vornix::test::Sh;
using vornix::test::ShOutput;

const std::string kTool = VORNIX_INFO_PATH;

TEST(VornixInfoArguments, BadArgumentsExitWithTwo) {
  const char* cases[] = {
      "mac 1.2.3",       "mac 256.1.1.1",    "mac 1.2.3.4.5",
      "mac ''",          "mac 01.2.3.4x",    "arp",
      "arp nothing",     "id 256",           "id x",
      "list extra",      "no-such-command",  "--no-such-flag",
      "--version extra", "--json --version", "--help list",
      "help extra",      "--module",         "--module=",
      "-- --json",       "-- --version",
  };
  for (const char* args : cases) {
    EXPECT_EQ(Sh(kTool + " " + args + " >/dev/null 2>&1"), 2) << args;
    // One line that says what is wrong, and a hint; not the whole help.
    std::string said = ShOutput(kTool + " " + args + " 2>&1 >/dev/null");
    EXPECT_EQ(said.rfind("vornix-info: ", 0), 0u) << args << ": " << said;
    EXPECT_NE(said.find("\nTry 'vornix-info --help' for more.\n"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << args << ": " << said;
  }
}

// What the user typed comes back quoted, so blanks and empty values show.
TEST(VornixInfoArguments, ErrorsQuoteTheValue) {
  struct Case {
    const char* args;
    const char* says;
  } cases[] = {
      {"mac 1.2.3", "vornix-info: not an IPv4 address: '1.2.3'\n"},
      {"mac ''", "vornix-info: not an IPv4 address: ''\n"},
      {"arp 'a b'", "vornix-info: not an IPv4 address: 'a b'\n"},
      {"id 256", "vornix-info: not a tag from 0 to 255: '256'\n"},
      {"nope", "vornix-info: unknown command 'nope'\n"},
      {"--nope", "vornix-info: unknown option '--nope'\n"},
      {"--json --version", "vornix-info: '--version' takes no other arguments\n"},
      {"--module=/no/such/module.so id", "vornix-info: cannot load '/no/such/module.so': "},
  };
  for (const Case& c : cases) {
    std::string said = ShOutput(kTool + " " + c.args + " 2>&1 >/dev/null");
    EXPECT_EQ(said.rfind(c.says, 0), 0u) << c.args << ": " << said;
  }
}

// An answer that cannot be written is none: exit 1, and the reason.
TEST(VornixInfoArguments, OutputThatCannotBeWrittenFailsTheRun) {
  for (const char* args : {"--version", "--help", "list", "--json list", "id", ""}) {
    EXPECT_EQ(Sh(kTool + " " + args + " >/dev/full 2>/dev/null"), 1) << args;
    std::string said = ShOutput(kTool + " " + args + " 2>&1 >/dev/full");
    EXPECT_NE(said.find("vornix-info: cannot write the output: No space left on device\n"),
              std::string::npos)
        << args << ": " << said;
  }
}

// A module that does not load is "no answer" (1), whatever was asked; 2 is
// kept for bad arguments.
TEST(VornixInfoArguments, AModuleThatDoesNotLoadExitsWithOne) {
  const char* cases[] = {
      "--module=/no/such/module.so",
      "--module=/no/such/module.so --json",
      "--module=/no/such/module.so id",
      "--module=/no/such/module.so serial",
      "--module=/etc/passwd list",  // a file, but no shared object
      "--module=/ mac 0",           // a directory
  };
  for (const char* args : cases) {
    EXPECT_EQ(Sh(kTool + " " + args + " >/dev/null 2>&1"), 1) << args;
  }
}

TEST(VornixInfoArguments, HelpAndVersionAnswer) {
  std::string help = ShOutput(kTool + " --help");
  for (const char* part : {"--module PATH", "--json", "--version", "average-mac", "serial",
                           "adapters", "arp <IPv4>", "exit status: 0"}) {
    EXPECT_NE(help.find(part), std::string::npos) << part << " in " << help;
  }
  EXPECT_EQ(ShOutput(kTool + " --version"), "vornix-info " VORNIX_VERSION "\n");
  // help is a command as well, the same text, needing no module.
  EXPECT_EQ(ShOutput(kTool + " --module=/no/such/module.so help"), help);
  EXPECT_EQ(Sh(kTool + " --module=/no/such/module.so help >/dev/null 2>&1"), 0);
  EXPECT_EQ(ShOutput(kTool + " -h"), help);
}

class VornixInfoInNamespace : public testing::Test {
 protected:
  void SetUp() override {
    if (!vornix::test::CanCreateNamespaces()) GTEST_SKIP() << "needs root and iproute2";
    ASSERT_TRUE(host_.ok() && peer_.ok());
    ASSERT_TRUE(vornix::test::ConnectVeth(host_, "vi0", "02:00:5e:30:00:01", "10.81.0.1/24", peer_,
                                          "vp0", "02:00:5e:40:00:01", "10.81.0.2/24"));
  }
  std::string Run(const std::string& args, int* status = nullptr) const {
    std::string command = "ip netns exec " + host_.name() + " " + kTool + " " + args;
    if (status != nullptr) *status = Sh(command + " >/dev/null 2>&1");
    return ShOutput(command + " 2>/dev/null");
  }

  Netns host_{"vih"};
  Netns peer_{"vip"};
};

TEST_F(VornixInfoInNamespace, ShowsTheLinkThroughEveryExport) {
  int status = -1;
  std::string list = Run("list", &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(list.find("Ethernet adapters: 1"), std::string::npos) << list;
  EXPECT_NE(list.find("02-00-5e-30-00-01"), std::string::npos) << list;
  EXPECT_NE(list.find("10.81.0.1/255.255.255.0"), std::string::npos) << list;

  EXPECT_EQ(Run("mac 10.81.0.1", &status), "mac of 10.81.0.1: 02-00-5e-30-00-01\n");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Run("mac 0"), "mac of first Ethernet adapter: 02-00-5e-30-00-01\n");
  Run("mac 10.81.0.2", &status);  // the peer's address is not local
  EXPECT_EQ(status, 1);

  // Tags are decimal: 010 is ten, in byte 4.
  std::string id = Run("id 010");
  ASSERT_GE(id.size(), 27u) << id;
  EXPECT_EQ(id.substr(25, 2), "0A") << id;

  // "--" ends the options, and --module=PATH is --module PATH.
  EXPECT_EQ(Run("-- mac 0"), "mac of first Ethernet adapter: 02-00-5e-30-00-01\n");
  EXPECT_EQ(Run("--module=" VORNIX_MODULE " mac 0"), Run("--module " VORNIX_MODULE " mac 0"));

  // With a disk serial the identity holds no average: saying so answers.
  if (id.find("disk serial") != std::string::npos) {
    EXPECT_NE(Run("average-mac", &status).find("not shown"), std::string::npos);
    EXPECT_EQ(status, 0);
  }
}

// A module whose disk-serial provider is missing falls back, and the tool
// says so instead of guessing from the bytes: the average MAC shows in the
// identity, and bytes 0-3 are not called the disk serial.
TEST_F(VornixInfoInNamespace, AModuleWithoutTheDiskProviderIsShownAsItIs) {
  std::string dir = ShOutput("mktemp -d");
  dir.pop_back();
  ASSERT_EQ(Sh("cp " VORNIX_MODULE " " + dir +
               "/libVornixDllFun.so.0 && ln -s " VORNIX_IPHLPAPI " " + dir + "/"),
            0);
  std::string tool =
      "env LD_LIBRARY_PATH=" + dir + " " + kTool + " --module " + dir + "/libVornixDllFun.so.0 ";
  std::string in_namespace = "ip netns exec " + host_.name() + " " + tool;
  std::string id = ShOutput(in_namespace + "id 2>/dev/null");
  EXPECT_EQ(id.find("disk serial"), std::string::npos) << id;
  EXPECT_NE(id.find("02 00 5E 30 00 01"), std::string::npos) << id;
  EXPECT_NE(id.find("has not loaded 'libdiskserial.so'"), std::string::npos) << id;
  EXPECT_EQ(ShOutput(in_namespace + "average-mac 2>/dev/null"),
            "average mac: 02-00-5e-30-00-01 (identity bytes 5-10)\n");
  EXPECT_EQ(Sh(in_namespace + "average-mac >/dev/null 2>&1"), 0);
  Sh("rm -rf " + dir);
}

// Without the IP Helper provider the library counts no adapter, as it does
// on a machine without one; the tool asks the provider which it is, and a
// section that had no answer makes the exit status 1 and is named.
TEST_F(VornixInfoInNamespace, AModuleWithoutTheAdapterProviderHasNoAnswer) {
  std::string dir = ShOutput("mktemp -d");
  dir.pop_back();
  ASSERT_EQ(Sh("cp " VORNIX_MODULE " " + dir + "/libVornixDllFun.so.0"), 0);
  std::string in_namespace = "ip netns exec " + host_.name() + " env LD_LIBRARY_PATH=" + dir + " " +
                             kTool + " --module=" + dir + "/libVornixDllFun.so.0 ";
  EXPECT_EQ(ShOutput(in_namespace + "--json list 2>/dev/null"), "null\n");
  EXPECT_EQ(Sh(in_namespace + "list >/dev/null 2>&1"), 1);
  std::string said = ShOutput(in_namespace + "list 2>&1 >/dev/null");
  EXPECT_NE(said.find("vornix-info: no answer from list\n"), std::string::npos) << said;
  std::string overview = ShOutput(in_namespace + "--json 2>&1 >/dev/null");
  EXPECT_NE(overview.find("vornix-info: no answer from list, adapters, mac"), std::string::npos)
      << overview;
  EXPECT_EQ(Sh(in_namespace + "--json >/dev/null 2>&1"), 1);
  Sh("rm -rf " + dir);
}

// A provider that is there but does not load is no answer either; the tool
// names it with the loader's own reason, not as missing.
TEST_F(VornixInfoInNamespace, AnAdapterProviderThatDoesNotLoadIsNamedWithTheLoadersReason) {
  std::string dir = ShOutput("mktemp -d");
  dir.pop_back();
  ASSERT_EQ(Sh("cp " VORNIX_MODULE " " + dir + "/libVornixDllFun.so.0 && cp " +
               VORNIX_UNLOADABLE_IPHLPAPI + " " + dir + "/libiphlpapi.so"),
            0);
  std::string in_namespace = "ip netns exec " + host_.name() + " env LD_LIBRARY_PATH=" + dir + " " +
                             kTool + " --module=" + dir + "/libVornixDllFun.so.0 ";
  EXPECT_EQ(Sh(in_namespace + "list >/dev/null 2>&1"), 1);
  std::string said = ShOutput(in_namespace + "list 2>&1 >/dev/null");
  EXPECT_NE(said.find("has not loaded 'libiphlpapi.so': libvornix_left_out.so: cannot open shared "
                      "object file"),
            std::string::npos)
      << said;
  Sh("rm -rf " + dir);
}

TEST_F(VornixInfoInNamespace, JsonOverviewHoldsEverySection) {
  int status = -1;
  std::string json = Run("--json", &status);
  EXPECT_EQ(status, 0);
  for (const char* key : {"\"id\":", "\"list\":", "\"mac\":", "\"average-mac\":", "\"adapters\":",
                          "\"serial\":", "\"02-00-5e-30-00-01\""}) {
    EXPECT_NE(json.find(key), std::string::npos) << key << " in " << json;
  }
  // Well formed enough for a JSON reader.
  EXPECT_EQ(Sh("printf '%s' '" + json + "' | python3 -m json.tool >/dev/null 2>&1"), 0) << json;
}

}  // namespace
