#pragma once
// Hands a task its own scheduler and record: after the yield the body reads cors() and corp().
// The body runs on in the same update. Both are held weakly, so a body keeping this object
// does not keep its own task or scheduler alive.
#include <memory>

#include "scheduler/IYieldInstruction.h"

class YIGetCorps : public IYieldInstruction {
public:
    YIGetCorps() = default;

    bool Start(UpdateType updateType, CoroutineScheduler& cors) override;
    bool Update(UpdateType, CoroutineScheduler&) override { return false; }

    std::shared_ptr<CoroutineScheduler> cors() const { return mCors.lock(); }
    std::shared_ptr<CoroutineProperties> corp() const { return mCorp.lock(); }

private:
    std::weak_ptr<CoroutineScheduler> mCors;
    std::weak_ptr<CoroutineProperties> mCorp;
};
