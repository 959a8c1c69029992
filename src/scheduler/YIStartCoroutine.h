#pragma once
// Starts a body as a child task of the yielding task: the child is stopped when its parent is
// stopped, restarted or removed, and held while its parent is held. It leaves the parent's
// child list when it leaves the scheduler. A missing body ends the yielding task with an error.
#include "scheduler/YIStartStandAloneCoroutine.h"

class YIStartCoroutine : public YIStartStandAloneCoroutine {
public:
    using YIStartStandAloneCoroutine::YIStartStandAloneCoroutine;

    bool Start(UpdateType updateType, CoroutineScheduler& cors) override;
};
