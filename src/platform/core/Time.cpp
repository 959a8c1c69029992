/*
 * Keeps scaled game time, real time and fixed-step time in a Clock and answers the static Time
 * queries from the active one. AdvanceFrame comes first, then DueFixedSteps tells how many
 * BeginFixedStep and EndFixedStep pairs should follow. Between the two calls of a pair, DeltaTime
 * and GameTime give the step's values instead of the frame's.
 */
#include "platform/core/Time.h"

#include <algorithm>

namespace {
Clock gDefaultClock;
constinit ActiveStack<Clock> gActiveClocks;
}  // namespace

Clock::Clock() = default;

Clock::~Clock() = default;

void Clock::Activate() {
    gActiveClocks.Push(mActiveLink);
}

Clock& Clock::Active() {
    Clock* active = gActiveClocks.Top();
    return active ? *active : gDefaultClock;
}

void Clock::AdvanceFrame(double realSeconds) {
    realSeconds = std::max(0.0, realSeconds);
    mRealTime += realSeconds;
    // The cap comes before the scale: a 2 s stall at time scale 0.5 adds 1/3 * 0.5, about 0.167 s,
    // of game time, while real time takes the full 2 s.
    const double scaled = std::min(realSeconds, static_cast<double>(mMaximumDeltaTime)) * mTimeScale;
    mGameTime += scaled;
    mUnscaledDeltaTime = static_cast<float>(realSeconds);
    mDeltaTime = static_cast<float>(scaled);
    // The first frame seeds the average; each later one moves it a fifth of the way, so 0.020
    // followed by 0.030 gives 0.022.
    mSmoothDeltaTime = mFrameCount == 0 ? mDeltaTime : mSmoothDeltaTime + (mDeltaTime - mSmoothDeltaTime) * 0.2f;
    ++mFrameCount;
}

int Clock::DueFixedSteps() const {
    if (mFixedDeltaTime <= 0.0f) return 0;
    // A tolerance of a ten-thousandth of a step: the step is a float, so 60 steps a second
    // would otherwise fall a rounding error short of the frame at 60 frames a second.
    const double due = (mGameTime - mFixedTime) / mFixedDeltaTime + 1e-4;
    // The cast drops the fraction: 0.05 s behind at a 0.02 s step gives 2 steps, and the last 0.01
    // s stays owed.
    return due < 1.0 ? 0 : static_cast<int>(due);
}

void Clock::BeginFixedStep() {
    mFixedTime += mFixedDeltaTime;
    mInFixedStep = true;
}

void Clock::EndFixedStep() { mInFixedStep = false; }

float Time::DeltaTime() {
    const Clock& c = Clock::Active();
    return c.mInFixedStep ? c.mFixedDeltaTime : c.mDeltaTime;
}
float Time::UnscaledDeltaTime() { return Clock::Active().mUnscaledDeltaTime; }
float Time::SmoothDeltaTime() { return Clock::Active().mSmoothDeltaTime; }
float Time::FixedDeltaTime() { return Clock::Active().mFixedDeltaTime; }
void Time::FixedDeltaTime(float seconds) { Clock::Active().mFixedDeltaTime = seconds; }
double Time::GameTime() {
    const Clock& c = Clock::Active();
    return c.mInFixedStep ? c.mFixedTime : c.mGameTime;
}
double Time::FixedTime() { return Clock::Active().mFixedTime; }
double Time::RealtimeSinceStartup() { return Clock::Active().mRealTime; }
float Time::TimeScale() { return Clock::Active().mTimeScale; }
void Time::TimeScale(float scale) { Clock::Active().mTimeScale = std::max(0.0f, scale); }
int64_t Time::FrameCount() { return Clock::Active().mFrameCount; }
bool Time::InFixedTimeStep() { return Clock::Active().mInFixedStep; }
