// The polled count-down on game time and real time.
#include <gtest/gtest.h>

#include "platform/core/Time.h"
#include "scheduler/Timer.h"

namespace {

// Time moves just by calls to Seconds, and the raised limit lets a step such as 5.0 through uncut.
class TimerTest : public ::testing::Test {
protected:
    TimerTest() {
        clock.mMaximumDeltaTime = 100.0f;  // whole seconds in one step
        clock.Activate();
    }
    void Seconds(double seconds) { clock.AdvanceFrame(seconds); }
    Clock clock;
};

}  // namespace

TEST_F(TimerTest, CountsDownOnGameTimeAndStopsOnceElapsed) {
    Timer timer(2.0f, false);
    EXPECT_FALSE(timer.IsRunning());
    timer.Start();
    Seconds(1.0);
    // The Inv value counts up from zero while the other counts down; together they give the start
    // value, 1 + 1 = 2.
    EXPECT_FLOAT_EQ(timer.CurrentInvTimerValue(), 1.0f);
    EXPECT_FLOAT_EQ(timer.CurrentTimerValue(), 1.0f);
    EXPECT_FALSE(timer.IsTimeElapsed());
    Seconds(1.0);
    EXPECT_TRUE(timer.IsTimeElapsed());
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_FLOAT_EQ(timer.CurrentTimerValue(), 0.0f);
}

TEST_F(TimerTest, StartAfterPauseResumesWithTheRemainingTimeAsTheNewStartValue) {
    Timer timer(2.0f, true);
    Seconds(0.8);
    EXPECT_FLOAT_EQ(timer.CurrentTimerValue(), 1.2f);
    timer.Pause();
    Seconds(5.0);
    EXPECT_FLOAT_EQ(timer.CurrentTimerValue(), 1.2f);
    timer.Start();
    // Start takes the 1.2 s left as the new start value, so the upward count begins at zero again:
    // after 0.5 s it reads 0.5, not 1.3.
    EXPECT_FLOAT_EQ(timer.TimerValue(), 1.2f);
    Seconds(0.5);
    EXPECT_FLOAT_EQ(timer.CurrentInvTimerValue(), 0.5f);

    // Start while running changes nothing; StopStart begins again from the start value.
    timer.Start();
    EXPECT_FLOAT_EQ(timer.CurrentTimerValue(), 0.7f);
    // This goes back to 1.2 and not 2.0, because the earlier Start replaced the start value.
    timer.StopStart();
    EXPECT_TRUE(timer.IsRunning());
    EXPECT_FLOAT_EQ(timer.CurrentTimerValue(), 1.2f);
}

TEST_F(TimerTest, ATimerOfZeroNeverRunsAndIsElapsedAtOnce) {
    Timer timer(0.0f, true);
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_TRUE(timer.IsTimeElapsed());
    timer.Start();
    EXPECT_FALSE(timer.IsRunning());
    // A timer made without arguments acts like one of zero: elapsed, yet not running.
    Timer none;
    EXPECT_TRUE(none.IsRealTimeElapsed());
    EXPECT_FALSE(none.IsRunningAndRealTimeElapsed());
}

TEST_F(TimerTest, OnlyARunningTimerCountsAsRunningAndElapsed) {
    Timer timer(1.0f, true);
    timer.Stop();
    EXPECT_FALSE(timer.IsRunningAndTimeElapsed());
    // Stop leaves no remaining time, so the plain question answers true even though no count came
    // to its end.
    EXPECT_TRUE(timer.IsTimeElapsed());

    timer.Start(1.0f);
    Seconds(1.0);
    EXPECT_TRUE(timer.IsRunningAndTimeElapsed());
    // The elapsed timer is now stopped, so asking the running question again would answer false: a
    // poll sees the end once per run.
    EXPECT_FALSE(timer.IsRunning());
}

TEST_F(TimerTest, GameTimeTimersStandStillWhileGameTimeDoesRealTimeTimersDoNot) {
    Timer game(1.0f, true);
    Timer real(1.0f, true);
    Time::TimeScale(0.0f);
    Seconds(0.25);
    EXPECT_FLOAT_EQ(game.CurrentTimerValue(), 1.0f);
    EXPECT_FLOAT_EQ(real.CurrentRealTimerValue(), 0.75f);
    EXPECT_FLOAT_EQ(real.CurrentInvRealTimerValue(), 0.25f);
    EXPECT_FLOAT_EQ(game.Dtime(), 0.0f);
    Seconds(0.5);
    EXPECT_FLOAT_EQ(real.RealDtime(), 0.5f);
    // Real time has moved 0.25 + 0.5 = 0.75 s, short of 1; the next step makes it 1.25.
    EXPECT_FALSE(real.IsRunningAndRealTimeElapsed());
    Seconds(0.5);
    EXPECT_TRUE(real.IsRealTimeElapsed());
    EXPECT_FALSE(game.IsTimeElapsed());
}

TEST_F(TimerTest, WritingTheRemainingTimeAndResettingTakeTheReferenceTimesAnew) {
    Timer timer(3.0f, true);
    Seconds(1.0);
    timer.CurrentTimerValue(0.5f);  // the second already run is not counted again
    EXPECT_FLOAT_EQ(timer.CurrentTimerValue(), 0.5f);
    timer.TimerValue(4.0f);
    // A new start value leaves the current count alone and takes effect at ResetTimerValue, which
    // then gives 4.0 instead of 3.0.
    EXPECT_FLOAT_EQ(timer.CurrentTimerValue(), 0.5f);
    Seconds(1.0);
    timer.ResetTimerValue();
    EXPECT_FLOAT_EQ(timer.CurrentTimerValue(), 4.0f);
    timer.TimerValue(0.0f);
    timer.ResetTimerValue();
    EXPECT_FALSE(timer.IsRunning());
}

// After a day of running a frame is still measured as a frame.
TEST_F(TimerTest, FrameTimesStayExactAfterLongRuns) {
    // At 90000 neighbouring float values are 1/128 s apart, about 0.0078, so a frame of 0.0167 s
    // taken from float times would be off by about 0.001, far beyond the 1e-5 allowed. The
    // difference has to be formed in double.
    clock.mGameTime = 90000.0;
    clock.mRealTime = 90000.0;
    Timer timer(1.0f, true);
    clock.AdvanceFrame(1.0 / 60.0);
    EXPECT_NEAR(timer.Dtime(), 1.0f / 60.0f, 1e-5f);
    clock.AdvanceFrame(1.0 / 60.0);
    EXPECT_NEAR(timer.CurrentTimerValue(), 1.0f - 2.0f / 60.0f, 1e-5f);
}
