/*
 * Stores the value first, so it is readable even while the task still waits.
 */
#include "scheduler/YIReturn.h"

bool YIReturn::Start(UpdateType, CoroutineScheduler& cors) {
    if (const auto corp = cors.CurrentCorProp()) corp->ReturnValue(mReturnValue);
    return !mWaitFlag;
}

bool YIReturn::Update(UpdateType updateType, CoroutineScheduler&) {
    return updateType == UpdateType::NORMAL;
}
