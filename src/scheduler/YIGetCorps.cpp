/*
 * Records scheduler and task at the yield, then continues at once.
 */
#include "scheduler/YIGetCorps.h"

bool YIGetCorps::Start(UpdateType, CoroutineScheduler& cors) {
    mCors = cors.weak_from_this();
    mCorp = cors.CurrentCorProp();
    return true;
}
