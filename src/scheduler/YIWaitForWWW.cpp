/*
 * Polls the request at NORMAL updates; other kinds return before asking it.
 */
#include "scheduler/YIWaitForWWW.h"

bool YIWaitForWWW::Update(UpdateType updateType, CoroutineScheduler&) {
    if (updateType != UpdateType::NORMAL) return false;
    return !mWWW || mWWW->IsDone();
}
