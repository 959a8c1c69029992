#pragma once
// What a wait object implements. A task yields it (as a std::shared_ptr) and its scheduler
// asks it when the task may run on:
//   Start   once, in the update in which it was yielded: true runs the task on at once;
//           false makes it wait (for the YIBreak family: ends the task).
//   Update  on every later update of any kind while the task is not held: true runs it on.
// While either runs, the scheduler's CurrentCorProp() is the task that yielded the object.
#include "platform/core/Routine.h"
#include "scheduler/CoroutineScheduler.h"

class IYieldInstruction : public YieldObject {
public:
    using UpdateType = CoroutineScheduler::UpdateType;

    virtual bool Start(UpdateType updateType, CoroutineScheduler& cors) = 0;
    virtual bool Update(UpdateType updateType, CoroutineScheduler& cors) = 0;
};
