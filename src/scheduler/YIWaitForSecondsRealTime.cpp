/*
 * Compares whole unscaled milliseconds, after the callback has had its chance to set mBreak.
 */
#include "scheduler/YIWaitForSecondsRealTime.h"

bool YIWaitForSecondsRealTime::Update(UpdateType updateType, CoroutineScheduler&) {
    if (updateType != UpdateType::NORMAL) return false;
    AskWaitCallback();
    return mStopWatch.ElapsedMilliseconds() >= mMilliSeconds || mBreak;
}
