/*
 * Puts the provider's answer and ip's JSON through the same Summaries, so that a test can compare
 * the two lists with ==.
 */
#include "listed_and_shown.h"

#include <gtest/gtest.h>

#include "adapter_chain.h"
#include "ip_json.h"

namespace vornix::test {

std::vector<std::string> Listed() {
  return Summaries(FetchAdapters(LoadedProvider()).adapters);
}

std::vector<std::string> Shown(const Netns& netns) {
  bool ok = false;
  std::vector<IpLinkJson> links = ParseIpAddrJson(netns.ExecOutput("ip -j addr"), &ok);
  EXPECT_TRUE(ok);
  return Summaries(ExpectedAdapters(links));
}

}  // namespace vornix::test
