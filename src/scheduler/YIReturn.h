#pragma once
// Leaves a return value on the task that yields it and either runs on at once or waits for
// the next NORMAL update.
#include <any>

#include "scheduler/IYieldInstruction.h"

class YIReturn : public IYieldInstruction {
public:
    YIReturn(std::any returnValue, bool waitFlag)
        : mReturnValue(std::move(returnValue)), mWaitFlag(waitFlag) {}

    bool Start(UpdateType updateType, CoroutineScheduler& cors) override;
    bool Update(UpdateType updateType, CoroutineScheduler& cors) override;

    const std::any& returnValue() const { return mReturnValue; }
    void returnValue(std::any value) { mReturnValue = std::move(value); }

private:
    std::any mReturnValue;
    bool mWaitFlag;
};
