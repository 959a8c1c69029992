#include "scheduler/YIBreakIfNew.h"

ABusyGate::HolderTable YIBreakIfNew::msBusyDict;

YIBreakIfNew::YIBreakIfNew(std::string id, bool includeAllCorsFlag)
    : ABusyGate(std::move(id), includeAllCorsFlag) {}

YIBreakIfNew::~YIBreakIfNew() {
    std::lock_guard lock(msLockObj);
    ReleaseServedLocked();
}

bool YIBreakIfNew::Start(UpdateType, CoroutineScheduler& cors) {
    std::lock_guard lock(msLockObj);
    const auto corp = cors.CurrentCorProp();
    if (!corp) return true;

    auto& gates = msBusyDict[ScopeKey(cors)];
    auto it = gates.find(mId);
    // A task coming back to the gate it holds does not stop itself.
    if (it != gates.end() && it->second != corp->UniqueId())
        CoroutineScheduler::SetCommand(it->second, CoroutineProperties::CommandType::STOP);
    gates.insert_or_assign(mId, corp->UniqueId());
    ServeLocked(corp);
    return true;
}

// Every task that passed this object removes the entries it holds; a newer holder keeps its
// entry.
void YIBreakIfNew::LeaveLocked(uint64_t corpUniqueId, bool) {
    ReleaseHolderLocked(msBusyDict, mId, corpUniqueId);
}
