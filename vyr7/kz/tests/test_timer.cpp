/*
 * Checks the timer's start, stop, reset and query calls against a clock moved by hand, so the
 * expected times do not depend on real delays. The fixture installs that clock before it creates
 * the timer, and its cases run once with the performance counter and once with the tick count. The
 * last test uses the real clock instead.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "kz.h"

namespace {

LONGLONG g_now_ns = 0;
LONGLONG FakeClock() { return g_now_ns; }
void Advance(double seconds) { g_now_ns += static_cast<LONGLONG>(seconds * 1e9); }

class Timer : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    g_now_ns = 5000000000LL;
    BxTestSetClock(&FakeClock);
    BxTestSetPerformanceCounterAvailable(GetParam());
    ASSERT_EQ(KZCreateTimer(&timer_), 1);
  }
  // The clock and the counter switch are shared by the whole process, so they are put back for
  // later tests.
  void TearDown() override {
    KZInterfaceClose(timer_);
    BxTestSetClock(nullptr);
    BxTestSetPerformanceCounterAvailable(true);
  }
  KZITIMER* timer_ = nullptr;
};

TEST_P(Timer, NewTimerIsStoppedAndDescribesItsCounter) {
  EXPECT_EQ(timer_->stopped, 1u);
  EXPECT_STREQ(KZInterfaceGetDesc(timer_), "KZITIMER");
  EXPECT_EQ(KZInterfaceGetSubset(timer_), KZ_SUBSET_TIMER);
  EXPECT_EQ(KZTimerGetHPF(timer_), GetParam() ? 1 : 0);
  EXPECT_EQ(timer_->ticks_per_second, GetParam() ? 1000000000LL : 1000LL);
}

TEST_P(Timer, StoppedTimeDoesNotCount) {
  KZTimerStart(timer_);
  Advance(1);
  KZTimerStop(timer_);
  Advance(2);
  // The tolerance is one millisecond, the step of the tick count.
  EXPECT_NEAR(KZTimerGetTime(timer_), 1.0, 1e-3);
  KZTimerStart(timer_);
  Advance(1);
  EXPECT_NEAR(KZTimerGetTime(timer_), 2.0, 1e-3);
  // Absolute time is the clock itself, stops included: 5 at set-up + 1 + 2 + 1 = 9.
  EXPECT_NEAR(KZTimerGetAbsoluteTime(timer_), 9.0, 1e-3);
}

TEST_P(Timer, ElapsedTimeCountsFromThePreviousQuery) {
  KZTimerReset(timer_);
  Advance(0.25);
  EXPECT_NEAR(KZTimerGetElapsedTime(timer_), 0.25, 1e-3);
  EXPECT_NEAR(KZTimerGetElapsedTime(timer_), 0.0, 1e-9);
  Advance(0.5);
  KZTimerStop(timer_);  // stopping takes the mark: a stopped timer has no elapsed time
  Advance(3);
  EXPECT_NEAR(KZTimerGetElapsedTime(timer_), 0.0, 1e-9);
}

// Reset also sets a stopped timer running, dropping the earlier second and the five seconds
// stopped.
TEST_P(Timer, ResetOfAStoppedTimerCountsFromNow) {
  KZTimerReset(timer_);
  Advance(1);
  KZTimerStop(timer_);
  Advance(5);
  KZTimerReset(timer_);
  Advance(0.5);
  EXPECT_NEAR(KZTimerGetTime(timer_), 0.5, 1e-3);
  EXPECT_EQ(timer_->stopped, 0u);
}

INSTANTIATE_TEST_SUITE_P(Counters, Timer, ::testing::Bool(), [](const auto& info) {
  return info.param ? std::string("PerformanceCounter") : std::string("TickCount");
});

TEST(RealTimer, FollowsTheMonotonicClock) {
  // The timer's span lies inside the monotonic clock's, however long the machine stalls.
  KZITIMER* timer = KZMakeTimer();
  // Taken before the reset, and its partner after the query, so the outer span encloses the
  // timer's.
  auto before = std::chrono::steady_clock::now();
  KZTimerReset(timer);
  Sleep(20);
  double elapsed = KZTimerGetTime(timer);
  std::chrono::duration<double> outer = std::chrono::steady_clock::now() - before;
  EXPECT_GE(elapsed, 0.019);
  EXPECT_LE(elapsed, outer.count() + 0.002);
  KZInterfaceClose(timer);
}

}  // namespace
