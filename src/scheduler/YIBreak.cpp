/*
 * Stores the return value before the false that ends the task.
 */
#include "scheduler/YIBreak.h"

bool YIBreak::Start(UpdateType, CoroutineScheduler& cors) {
    if (const auto corp = cors.CurrentCorProp()) corp->ReturnValue(mReturnValue);
    return false;
}
