#pragma once
// The key of the setters of CoroutineProperties that only the scheduler may call: only
// CoroutineScheduler can make one, so no other code changes a task's flags, error or
// scheduler id.
#include "scheduler/IKey.h"

class CoroutineScheduler;

class CoroutineSchedulerPrivateKey final : public IKey {
private:
    friend class CoroutineScheduler;
    CoroutineSchedulerPrivateKey() {}
};
