/*
 * Starts the body on the first yield and restarts the same record on later ones; the wait flag and
 * the record's active state then decide whether the yielder runs on.
 */
#include "scheduler/YIStartStandAloneCoroutine.h"

YIStartStandAloneCoroutine::YIStartStandAloneCoroutine(RoutineBody coroutine, bool waitFlag)
    : YIStartStandAloneCoroutine(std::move(coroutine), waitFlag, LayerType::NONE, LayerType::NONE,
                                 LayerType::NONE) {}

YIStartStandAloneCoroutine::YIStartStandAloneCoroutine(RoutineBody coroutine, bool waitFlag,
                                                       LayerType pauseLayer)
    : YIStartStandAloneCoroutine(std::move(coroutine), waitFlag, pauseLayer, LayerType::NONE,
                                 LayerType::NONE) {}

YIStartStandAloneCoroutine::YIStartStandAloneCoroutine(RoutineBody coroutine, bool waitFlag,
                                                       LayerType pauseLayer, LayerType stopLayer,
                                                       LayerType restartLayer)
    : mCoroutine(std::move(coroutine)),
      mPauseLayer(pauseLayer),
      mStopLayer(stopLayer),
      mRestartLayer(restartLayer),
      mWaitFlag(waitFlag) {}

bool YIStartStandAloneCoroutine::Start(UpdateType, CoroutineScheduler& cors) {
    mCors = cors.weak_from_this();
    if (mCorp) {
        // The record may also be a fresh detached one that YIStartCoroutine has just linked to its
        // parent; this call adopts it.
        cors.RestartCoroutine(mCorp);
    } else {
        mCorp = cors.StartCoroutine(mCoroutine, mPauseLayer, mStopLayer, mRestartLayer);
        // Without a body there is nothing to wait for, so the yielder runs on.
        if (!mCorp) return true;
    }
    // The started task has run its first step already.
    if (!mWaitFlag) return true;
    // A task that ended within its first step costs the yielder no wait.
    return !mCorp->IsActive();
}

bool YIStartStandAloneCoroutine::Update(UpdateType updateType, CoroutineScheduler&) {
    // Other kinds of update leave the yielder waiting even when the task has already ended.
    if (updateType != UpdateType::NORMAL) return false;
    return !mCorp || !mCorp->IsActive();
}
