/*
 * Creates the child detached and links it to its parent before the base class starts it, because
 * its first step runs inside that start. Later yields reuse the link.
 */
#include "scheduler/YIStartCoroutine.h"

#include <stdexcept>

bool YIStartCoroutine::Start(UpdateType updateType, CoroutineScheduler& cors) {
    if (!mCorp) {
        mCorp = CoroutineScheduler::NewCoroutine(mCoroutine, mPauseLayer, mStopLayer, mRestartLayer);
        if (!mCorp) throw std::invalid_argument("YIStartCoroutine: the child task has no body");
        if (const auto parent = cors.CurrentCorProp()) {
            mCorp->SetParentCorp(parent);
            parent->GetChildCorpList().push_back(mCorp);
        }
    }
    return YIStartStandAloneCoroutine::Start(updateType, cors);
}
