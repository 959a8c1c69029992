/*
 * Waits on game or real time: Begin fixes the deadline, Ready polls it, with 1e-9 seconds allowed
 * for rounding.
 */
#include "platform/core/EngineWaits.h"

#include "platform/core/Time.h"

void WaitForSeconds::Begin() { mDeadline = Time::GameTime() + mSeconds; }
bool WaitForSeconds::Ready() { return Time::GameTime() >= mDeadline - 1e-9; }

void WaitForSecondsRealtime::Begin() { mDeadline = Time::RealtimeSinceStartup() + mSeconds; }
bool WaitForSecondsRealtime::Ready() { return Time::RealtimeSinceStartup() >= mDeadline - 1e-9; }
