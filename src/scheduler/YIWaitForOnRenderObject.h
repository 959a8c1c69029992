#pragma once
// Waits for the next update after rendering (ONRENDEROBJECT) of the scheduler that runs the task; on a
// scheduler that never gets such updates the task never runs on.
#include "scheduler/IYieldInstruction.h"

class YIWaitForOnRenderObject : public IYieldInstruction {
public:
    YIWaitForOnRenderObject() = default;

    bool Start(UpdateType, CoroutineScheduler&) override { return false; }
    bool Update(UpdateType updateType, CoroutineScheduler& cors) override;
};
