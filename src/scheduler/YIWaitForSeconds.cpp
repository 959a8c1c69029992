/*
 * Measures real milliseconds from the first Start and, at each NORMAL update, compares them with
 * the wished wait after multiplying by the time scale.
 */
#include "scheduler/YIWaitForSeconds.h"

#include <cmath>

#include "platform/core/Time.h"

void YIWaitForSeconds::StopWatch::Start() {
    if (mRunning) return;
    mStartTime = Time::RealtimeSinceStartup();
    mRunning = true;
}

int64_t YIWaitForSeconds::StopWatch::ElapsedMilliseconds() const {
    if (!mRunning) return 0;
    // Whole milliseconds; the tolerance keeps sums of binary frame times (30 x 1/60 s) from
    // reading one millisecond short.
    return static_cast<int64_t>(std::floor((Time::RealtimeSinceStartup() - mStartTime) * 1000.0 + 1e-6));
}

// The cast drops fractions of a millisecond: 0.0015 s becomes 1 ms.
YIWaitForSeconds::YIWaitForSeconds(float seconds, WaitCallback waitCallback)
    : mMilliSeconds(static_cast<int64_t>(seconds * 1000.0f)), mWaitCallback(std::move(waitCallback)) {}

bool YIWaitForSeconds::Start(UpdateType, CoroutineScheduler&) {
    mStopWatch.Start();
    return false;
}

void YIWaitForSeconds::AskWaitCallback() {
    if (mWaitCallback) mBreak = mWaitCallback();
}

bool YIWaitForSeconds::Update(UpdateType updateType, CoroutineScheduler&) {
    if (updateType != UpdateType::NORMAL) return false;
    AskWaitCallback();
    // The scale of this moment applies to the whole elapsed time, not to the part since it
    // changed: 4000 ms at 0.5 count as 2000.
    const float elapsed = Time::TimeScale() * static_cast<float>(mStopWatch.ElapsedMilliseconds());
    return elapsed >= static_cast<float>(mMilliSeconds) || mBreak;
}
