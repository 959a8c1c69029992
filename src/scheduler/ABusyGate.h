#pragma once
// What every busy gate shares. A busy gate is named by an id and a scope (one scheduler, or all
// schedulers with includeAllCorsFlag) and serves the task that passes it: it registers a finished
// callback with that task, whose callback list then keeps the gate alive while the gate refers
// to the task weakly. The task's place at the gate is given up once, never twice: at the task's
// end, when the gate object goes, or when the derived gate gives it up itself. Each derived gate
// keeps its own table of gates; one lock guards the tables of every busy gate, also from other
// threads.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "scheduler/CoroutineProperties.h"

class CoroutineScheduler;

class ABusyGate : public std::enable_shared_from_this<ABusyGate> {
public:
    virtual ~ABusyGate() = default;
    ABusyGate(const ABusyGate&) = delete;
    ABusyGate& operator=(const ABusyGate&) = delete;

protected:
    // Scope (0: all schedulers) -> gate id -> the task that holds the gate. A gate is in the
    // table only while a task holds it.
    using HolderTable = std::unordered_map<uint64_t, std::unordered_map<std::string, uint64_t>>;

    ABusyGate(std::string id, bool includeAllCorsFlag);

    // The key of the gate's scope when it is passed in `cors`.
    uint64_t ScopeKey(const CoroutineScheduler& cors) const;

    // Under the lock: `corp` becomes the task this object serves, and its end will give up its
    // place. A task served before stays registered until its own end.
    void ServeLocked(const std::shared_ptr<CoroutineProperties>& corp);
    // Under the lock: gives up the place of the task this object serves, if any. A derived gate
    // calls it from its destructor, since the table it keeps is out of reach of this one's.
    void ReleaseServedLocked();

    // Under the lock: the task leaves the derived gate's table. servedFlag: it is the task this
    // object served, not an earlier one whose end it still heard of.
    virtual void LeaveLocked(uint64_t corpUniqueId, bool servedFlag) = 0;

    // Removes the entries of `id` that the task holds, in whichever scope, and the scopes left
    // empty; an entry another task holds now stays.
    static void ReleaseHolderLocked(HolderTable& table, const std::string& id, uint64_t corpUniqueId);

    static std::recursive_mutex msLockObj;

    std::string mId;
    bool mIncludeAllCorsFlag;

private:
    void FinishedCoRCallback(const std::shared_ptr<CoroutineProperties>& corp);
    CoroutineProperties::FinishedCoRCallback Callback();

    // The task it serves: weak, since that task's callback list holds this gate.
    std::weak_ptr<CoroutineProperties> mCorp;
    uint64_t mCorpUniqueId = 0;  // mCorp's id, still known once the record has gone
    bool mServingFlag = false;   // it has a task, even once that record has gone
};
