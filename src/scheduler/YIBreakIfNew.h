#pragma once
// A busy gate where the newest task wins: a task passing the gate takes it over, and the task
// that held it gets STOP at its next update. Gates with the same id and scope (one scheduler,
// or all schedulers with includeAllCorsFlag) are one gate; a task holds it until its run is
// over. Thread-safe: one lock guards the table of every YIBreakIfNew.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "scheduler/IYieldInstruction.h"

class YIBreakIfNew : public IYieldInstruction, public std::enable_shared_from_this<YIBreakIfNew> {
public:
    struct Busy {
        explicit Busy(uint64_t corpUniqueId) : mCorpUniqueId(corpUniqueId) {}
        bool mBusyFlag = true;
        uint64_t mCorpUniqueId;  // the holding task
    };

    YIBreakIfNew(std::string id, bool includeAllCorsFlag);
    // A gate discarded while it still holds a task releases it.
    ~YIBreakIfNew() override;
    YIBreakIfNew(const YIBreakIfNew&) = delete;
    YIBreakIfNew& operator=(const YIBreakIfNew&) = delete;

    // Always true: the task runs on and holds the gate.
    bool Start(UpdateType updateType, CoroutineScheduler& cors) override;
    bool Update(UpdateType, CoroutineScheduler&) override { return false; }

private:
    void FinishedCoRCallback(const std::shared_ptr<CoroutineProperties>& corp);
    CoroutineProperties::FinishedCoRCallback Callback();
    static void ReleaseLocked(const std::string& id, uint64_t corpUniqueId);

    static std::unordered_map<uint64_t, std::unordered_map<std::string, Busy>> msBusyDict;
    static std::recursive_mutex msLockObj;

    std::string mId;
    bool mIncludeAllCorsFlag;
    uint64_t mCorsUniqueId = 0;
    // The task it registered with last: weak, since that task's callback list holds this gate.
    std::weak_ptr<CoroutineProperties> mCorp;
    uint64_t mCorpUniqueId = 0;  // mCorp's id, still known once the record has gone
};
