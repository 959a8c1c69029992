#pragma once
// A busy gate that turns late-comers away: a task reaching the gate while another task holds
// it ends at once (it is a YIBreak) with the gate's return value, and with the restart flag
// the holder restarts at its next update. Gates with the same id and scope (one scheduler, or
// all schedulers with includeAllCorsFlag) are one gate; a task holds it until its run is over.
// Thread-safe: one lock guards the table of every YIBreakIfBusy.
#include <any>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "scheduler/YIBreak.h"

class YIBreakIfBusy : public YIBreak, public std::enable_shared_from_this<YIBreakIfBusy> {
public:
    struct Busy {
        explicit Busy(uint64_t corpUniqueId) : mCorpUniqueId(corpUniqueId) {}
        bool mBusyFlag = true;
        uint64_t mCorpUniqueId;  // the holding task
    };

    YIBreakIfBusy(std::string id, bool includeAllCorsFlag, std::any returnValue, bool restartFlag);
    // A gate discarded while it still holds a task releases it.
    ~YIBreakIfBusy() override;
    YIBreakIfBusy(const YIBreakIfBusy&) = delete;
    YIBreakIfBusy& operator=(const YIBreakIfBusy&) = delete;

    // True: the task holds the gate and runs on. False: another task holds it; this one ends.
    bool Start(UpdateType updateType, CoroutineScheduler& cors) override;
    bool Update(UpdateType, CoroutineScheduler&) override { return false; }

private:
    void FinishedCoRCallback(const std::shared_ptr<CoroutineProperties>& corp);
    CoroutineProperties::FinishedCoRCallback Callback();
    static void ReleaseLocked(const std::string& id, uint64_t corpUniqueId);

    static std::unordered_map<uint64_t, std::unordered_map<std::string, std::shared_ptr<Busy>>> msBusyDict;
    static std::recursive_mutex msLockObj;

    std::string mId;
    bool mIncludeAllCorsFlag;
    bool mRestartFlag;
    std::shared_ptr<Busy> mBusy;
    uint64_t mCorsUniqueId = 0;
    // The task it registered with last: weak, since that task's callback list holds this gate.
    std::weak_ptr<CoroutineProperties> mCorp;
    uint64_t mCorpUniqueId = 0;  // mCorp's id, still known once the record has gone
};
