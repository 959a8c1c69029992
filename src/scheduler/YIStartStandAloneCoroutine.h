#pragma once
// Starts a body as a task of the yielding task's scheduler, independent of the yielding task
// (stopping or pausing the yielder does not touch it). With the wait flag the yielder waits
// until the started task is no longer active; without it both run side by side. Yielding the
// same object again restarts the same record.
#include <memory>

#include "scheduler/IYieldInstruction.h"

class YIStartStandAloneCoroutine : public IYieldInstruction {
public:
    using LayerType = CoroutineProperties::LayerType;

    YIStartStandAloneCoroutine(RoutineBody coroutine, bool waitFlag);
    YIStartStandAloneCoroutine(RoutineBody coroutine, bool waitFlag, LayerType pauseLayer);
    YIStartStandAloneCoroutine(RoutineBody coroutine, bool waitFlag, LayerType pauseLayer,
                               LayerType stopLayer, LayerType restartLayer);

    bool Start(UpdateType updateType, CoroutineScheduler& cors) override;
    // In a NORMAL update: whether the started task is no longer active.
    bool Update(UpdateType updateType, CoroutineScheduler& cors) override;

    const std::shared_ptr<CoroutineProperties>& corp() const { return mCorp; }
    std::shared_ptr<CoroutineScheduler> cors() const { return mCors.lock(); }

protected:
    RoutineBody mCoroutine;
    std::shared_ptr<CoroutineProperties> mCorp;
    // Weak: the object lives in the yielding task's routine, which its scheduler owns.
    std::weak_ptr<CoroutineScheduler> mCors;
    LayerType mPauseLayer;
    LayerType mStopLayer;
    LayerType mRestartLayer;
    bool mWaitFlag;
};
