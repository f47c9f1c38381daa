// SendARP keeps its deadline while the calling thread takes timer signals,
// as threads of hosts with profilers or language runtimes do: every signal
// interrupts the wait, which must go on for the time left, no less and no
// more. In network namespaces (send_arp_fixture.h).
#include <gtest/gtest.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <ostream>
#include <string>

#include "send_arp_fixture.h"
#include "vornix/iphlpapi.h"

namespace {

using std::chrono::duration;
using std::chrono::microseconds;
using std::chrono::milliseconds;
using vornix::test::Answer;
using vornix::test::SendArpTest;

// One request, 1.5 s apart: the kernel's budget, plus the provider's
// margin of 0.5 s for the last answer, makes the deadline.
constexpr milliseconds kDeadline{2000};
// What the deadline may be missed by, and room for a loaded machine. (A
// wait restarted in full on every signal, at most 100 times, ended here
// after 0.1 s, 1 s, 10 s and 100 s.)
constexpr milliseconds kOverrun{100};
constexpr milliseconds kLoadSlack{400};

std::atomic<int> signals_taken{0};

void TakeSignal(int) {
  signals_taken.fetch_add(1, std::memory_order_relaxed);
}

timespec TimespecOf(microseconds period) {
  return timespec{static_cast<time_t>(period.count() / 1000000),
                  static_cast<long>(period.count() % 1000000 * 1000)};
}

// SIGALRM to the calling thread every period while the timer lives,
// handled without SA_RESTART, so that interrupted calls fail with EINTR.
// The handler stays installed: a signal still queued when the timer goes
// must not end the process.
class ThreadTimer {
 public:
  explicit ThreadTimer(microseconds period) {
    struct sigaction action {};
    action.sa_handler = TakeSignal;
    sigemptyset(&action.sa_mask);
    sigevent event{};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = SIGALRM;
    event._sigev_un._tid = gettid();  // sigev_notify_thread_id, which glibc does not name
    itimerspec every{TimespecOf(period), TimespecOf(period)};
    created_ = sigaction(SIGALRM, &action, nullptr) == 0 &&
               timer_create(CLOCK_MONOTONIC, &event, &timer_) == 0;
    armed_ = created_ && timer_settime(timer_, 0, &every, nullptr) == 0;
  }
  ~ThreadTimer() {
    if (created_) timer_delete(timer_);
  }
  ThreadTimer(const ThreadTimer&) = delete;
  ThreadTimer& operator=(const ThreadTimer&) = delete;
  bool armed() const { return armed_; }

 private:
  timer_t timer_{};
  bool created_ = false;
  bool armed_ = false;
};

struct SignalCase {
  const char* name;
  microseconds period;
};

void PrintTo(const SignalCase& signal_case, std::ostream* out) {
  *out << signal_case.name;
}

struct Outcome {
  bool timed = false;
  Answer answer;
  int signals = 0;
};

class SendArpUnderSignals : public SendArpTest, public ::testing::WithParamInterface<SignalCase> {
 protected:
  void SetUp() override {
    SendArpTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_EQ(near_->Exec("sysctl -qw net.ipv4.neigh.arp0.mcast_solicit=1 "
                          "net.ipv4.neigh.arp0.retrans_time_ms=1500"),
              0);
    // Nobody has the address, and the kernel never settles an entry set
    // by hand: only the deadline ends the wait, never sooner.
    ASSERT_EQ(near_->Exec("ip neigh add 10.61.0.9 dev arp0 nud incomplete"), 0);
  }
};

TEST_P(SendArpUnderSignals, EndsAtItsDeadline) {
  Outcome outcome = near_->Run([&] {
    Outcome result;
    ThreadTimer timer(GetParam().period);
    if (!timer.armed()) return result;
    signals_taken = 0;
    result.answer = Call("10.61.0.9", "0.0.0.0", 8);
    result.signals = signals_taken;
    result.timed = true;
    return result;
  });
  ASSERT_TRUE(outcome.timed) << "no timer";
  double seconds = outcome.answer.seconds;
  RecordProperty("seconds", std::to_string(seconds));
  RecordProperty("signals", outcome.signals);
  EXPECT_EQ(outcome.answer.code, uint32_t{VORNIX_ERROR_BAD_NET_NAME});
  EXPECT_GT(outcome.signals, 0);
  EXPECT_GE(seconds, duration<double>(kDeadline).count());
  EXPECT_LE(seconds, duration<double>(kDeadline + kOverrun + kLoadSlack).count());
}

INSTANTIATE_TEST_SUITE_P(Periods, SendArpUnderSignals,
                         ::testing::Values(SignalCase{"Every1ms", microseconds{1000}},
                                           SignalCase{"Every10ms", microseconds{10000}},
                                           SignalCase{"Every100ms", microseconds{100000}},
                                           SignalCase{"Every1s", microseconds{1000000}}),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

}  // namespace
