/*
 * Ends the wait at LATE updates and at no other kind.
 */
#include "scheduler/YIWaitForLateUpdate.h"

bool YIWaitForLateUpdate::Update(UpdateType updateType, CoroutineScheduler&) {
    return updateType == UpdateType::LATE;
}
