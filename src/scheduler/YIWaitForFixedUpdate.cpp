/*
 * Ends the wait at FIXED updates and at no other kind.
 */
#include "scheduler/YIWaitForFixedUpdate.h"

bool YIWaitForFixedUpdate::Update(UpdateType updateType, CoroutineScheduler&) {
    return updateType == UpdateType::FIXED;
}
