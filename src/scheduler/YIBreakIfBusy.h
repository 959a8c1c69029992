#pragma once
// A busy gate that turns late-comers away: a task reaching the gate while another task holds
// it ends at once (it is a YIBreak) with the gate's return value, and with the restart flag
// the holder restarts at its next update. Gates with the same id and scope (one scheduler, or
// all schedulers with includeAllCorsFlag) are one gate; a task holds it until its run is over.
// Thread-safe under the busy gates' lock.
#include <any>
#include <cstdint>
#include <string>

#include "scheduler/ABusyGate.h"
#include "scheduler/YIBreak.h"

class YIBreakIfBusy : public YIBreak, public ABusyGate {
public:
    YIBreakIfBusy(std::string id, bool includeAllCorsFlag, std::any returnValue, bool restartFlag);
    // A gate discarded while it still holds a task releases it.
    ~YIBreakIfBusy() override;

    // True: the task holds the gate and runs on. False: another task holds it; this one ends.
    bool Start(UpdateType updateType, CoroutineScheduler& cors) override;
    bool Update(UpdateType, CoroutineScheduler&) override { return false; }

private:
    void LeaveLocked(uint64_t corpUniqueId, bool servedFlag) override;

    static HolderTable msBusyDict;

    bool mRestartFlag;
};
