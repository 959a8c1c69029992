/*
 * Ends the wait at ONRENDEROBJECT updates and at no other kind.
 */
#include "scheduler/YIWaitForOnRenderObject.h"

bool YIWaitForOnRenderObject::Update(UpdateType updateType, CoroutineScheduler&) {
    return updateType == UpdateType::ONRENDEROBJECT;
}
