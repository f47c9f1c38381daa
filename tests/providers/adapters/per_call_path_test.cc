// The per-call path (the copy used once, when no kept table can be had),
// fed through its socket seam (replay_socket.h): whatever the kernel's
// answers carry on the way, the list is the namespace's list, whole.
#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

#include "adapter_chain.h"
#include "list_answer.h"
#include "replay_socket.h"

namespace vornix::test {
namespace {

using namespace vornix::adapters;

struct PerCallCase {
  const char* name;
  bool interrupted = false;      // every dump datagram flagged NLM_F_DUMP_INTR
  bool foreign_replies = false;  // another port's answer, and ours of an earlier sequence
  bool lost_during_dump = false;
};

void PrintTo(const PerCallCase& c, std::ostream* out) {
  *out << c.name;
}

// Size query and fetch, each by a fill of its own.
struct Answered {
  int query = 0;
  uint32_t size = 0;
  int fetch = 0;
  std::vector<SeenAdapter> adapters;
};

Answered FetchByPerCallPath(ReplayedKernel* kernel) {
  RouteSocketMaker make = [kernel] { return std::make_unique<ReplaySocket>(kernel); };
  Answered answered;
  answered.query = FillForThisCall(make, nullptr, &answered.size);
  std::vector<IP_ADAPTER_INFO> buffer(answered.size / sizeof(IP_ADAPTER_INFO) + 1);
  answered.fetch = FillForThisCall(make, buffer.data(), &answered.size);
  if (answered.fetch == 0) answered.adapters = WalkAdapterChain(buffer.data(), answered.size);
  return answered;
}

class PerCallPath : public ::testing::TestWithParam<PerCallCase> {};

TEST_P(PerCallPath, AnswersTheWholeList) {
  ReplayedKernel plain;
  ASSERT_FALSE(plain.links.datagrams.empty()) << "fixture missing";
  Answered expected = FetchByPerCallPath(&plain);
  ASSERT_EQ(expected.query, ENOBUFS);
  ASSERT_EQ(expected.fetch, 0);
  ASSERT_EQ(expected.adapters.size(), 4u);

  const PerCallCase& c = GetParam();
  ReplayedKernel kernel;
  kernel.interrupted = c.interrupted;
  kernel.foreign_replies = c.foreign_replies;
  kernel.lose_during_dump = c.lost_during_dump;
  Answered answered = FetchByPerCallPath(&kernel);
  EXPECT_EQ(answered.query, ENOBUFS);
  EXPECT_EQ(answered.size, expected.size);
  EXPECT_EQ(answered.fetch, 0);
  EXPECT_EQ(Summaries(answered.adapters), Summaries(expected.adapters));
  EXPECT_EQ(kernel.sockets, 2) << "one socket a call, never a fresh start";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PerCallPath,
    ::testing::Values(
        PerCallCase{.name = "Plain"},
        // Taken as it is: no dumping again until a dump is whole.
        PerCallCase{.name = "EveryDumpInterrupted", .interrupted = true},
        PerCallCase{.name = "RepliesOfAnotherPortAndAnEarlierSequence", .foreign_replies = true},
        // One resync on the same socket.
        PerCallCase{.name = "NotificationsLostUnderTheDump", .lost_during_dump = true}),
    [](const ::testing::TestParamInfo<PerCallCase>& param) { return param.param.name; });

}  // namespace
}  // namespace vornix::test
