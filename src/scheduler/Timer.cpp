/*
 * Counts down only when read: readings and elapsed checks go through CalcTime, which takes off the
 * time since the previous calculation and moves both reference times to now. Any reading therefore
 * shortens the interval that the next one, Dtime included, will see.
 */
#include "scheduler/Timer.h"

#include "platform/core/Time.h"

Timer::Timer(float value, bool startFlag) : mMemTimerValue(value), mTimerValue(value) {
    if (startFlag) Start();
}

float Timer::CurrentTimerValue() {
    CalcTime(false);
    return mTimerValue;
}

void Timer::CurrentTimerValue(float value) {
    mTimerValue = value;
    TakeReferenceTimes();
}

float Timer::CurrentRealTimerValue() {
    CalcTime(true);
    return mTimerValue;
}

void Timer::CurrentRealTimerValue(float value) {
    mTimerValue = value;
    TakeReferenceTimes();
}

float Timer::CurrentInvTimerValue() {
    CalcTime(false);
    return mMemTimerValue - mTimerValue;
}

float Timer::CurrentInvRealTimerValue() {
    CalcTime(true);
    return mMemTimerValue - mTimerValue;
}

void Timer::ResetTimerValue() {
    mTimerValue = mMemTimerValue;
    if (mMemTimerValue <= 0.0f) mRunningFlag = false;
    TakeReferenceTimes();
}

bool Timer::IsTimeElapsed() {
    return CalcTime(false);
}
bool Timer::IsRealTimeElapsed() {
    return CalcTime(true);
}
bool Timer::IsRunningAndTimeElapsed() {
    // CalcTime is also true for a stopped timer, so the flag is tested first; this answers true
    // only at the calculation that ends a run.
    return mRunningFlag && CalcTime(false);
}
bool Timer::IsRunningAndRealTimeElapsed() {
    return mRunningFlag && CalcTime(true);
}

float Timer::Dtime() {
    CalcTime(false);
    return mDtime;
}

float Timer::RealDtime() {
    CalcTime(true);
    return mDtime;
}

void Timer::Start() {
    if (mRunningFlag) return;
    // Paused with 2 of 5 seconds left, it runs on with 2 as the start value; after Stop the
    // remaining 0 selects the old start value.
    Start(mTimerValue > 0.0f ? mTimerValue : mMemTimerValue);
}

void Timer::Start(float value) {
    mMemTimerValue = value;
    mTimerValue = value;
    if (value <= 0.0f) {
        mRunningFlag = false;
        TakeReferenceTimes();
        return;
    }
    // While running, the reference times stay, so time since the last calculation also comes off
    // the new value.
    if (mRunningFlag) return;
    TakeReferenceTimes();
    mRunningFlag = true;
}

void Timer::Stop() {
    mTimerValue = 0.0f;
    mRunningFlag = false;
}

void Timer::StopStart() {
    Stop();
    Start();
}

bool Timer::CalcTime(bool realFlag) {
    const double now = realFlag ? Time::RealtimeSinceStartup() : Time::GameTime();
    const double last = realFlag ? mLastRealTime : mLastTime;
    mDtime = static_cast<float>(now - last);
    // A paused timer keeps its remaining time, yet mDtime is still measured.
    if (mRunningFlag) mTimerValue -= static_cast<float>(now - last);
    TakeReferenceTimes();
    if (mTimerValue <= 0.0f) {
        mRunningFlag = false;
        mTimerValue = 0.0f;
        return true;
    }
    return false;
}

void Timer::TakeReferenceTimes() {
    mLastTime = Time::GameTime();
    mLastRealTime = Time::RealtimeSinceStartup();
}
