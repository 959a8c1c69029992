#pragma once
// Ends the task that yields it, leaving a return value for whoever holds the task's record.
// The scheduler knows this family by its type: a false Start ends the task instead of making
// it wait (YIBreakIfBusy derives from it and may let the task run on).
#include <any>

#include "scheduler/IYieldInstruction.h"

class YIBreak : public IYieldInstruction {
public:
    explicit YIBreak(std::any returnValue) : mReturnValue(std::move(returnValue)) {}

    // Sets the task's ReturnValue; false, so the task ends.
    bool Start(UpdateType updateType, CoroutineScheduler& cors) override;
    bool Update(UpdateType, CoroutineScheduler&) override { return false; }

protected:
    std::any mReturnValue;
};
