#pragma once
// A busy gate where the newest task wins: a task passing the gate takes it over, and the task
// that held it gets STOP at its next update. Gates with the same id and scope (one scheduler,
// or all schedulers with includeAllCorsFlag) are one gate; a task holds it until its run is
// over. Thread-safe under the busy gates' lock.
#include <cstdint>
#include <string>

#include "scheduler/ABusyGate.h"
#include "scheduler/IYieldInstruction.h"

class YIBreakIfNew : public IYieldInstruction, public ABusyGate {
public:
    YIBreakIfNew(std::string id, bool includeAllCorsFlag);
    // A gate discarded while it still holds a task releases it.
    ~YIBreakIfNew() override;

    // Always true: the task runs on and holds the gate.
    bool Start(UpdateType updateType, CoroutineScheduler& cors) override;
    bool Update(UpdateType, CoroutineScheduler&) override { return false; }

private:
    void LeaveLocked(uint64_t corpUniqueId, bool servedFlag) override;

    static HolderTable msBusyDict;
};
