#pragma once
// Waits for the next LATE update of the scheduler that runs the task; on a scheduler that never gets such
// updates the task never runs on.
#include "scheduler/IYieldInstruction.h"

class YIWaitForLateUpdate : public IYieldInstruction {
public:
    YIWaitForLateUpdate() = default;

    bool Start(UpdateType, CoroutineScheduler&) override { return false; }
    bool Update(UpdateType updateType, CoroutineScheduler& cors) override;
};
