/*
 * Ties a gate's hold to the run of the task that passed it. ServeLocked notes the task and
 * registers a callback with it; the hold ends either through that callback, once the task gets
 * STOP, or through ReleaseServedLocked, and both end in the derived LeaveLocked. Methods named
 * Locked take no lock themselves: the caller holds msLockObj.
 */
#include "scheduler/ABusyGate.h"

#include "scheduler/CoroutineScheduler.h"

std::recursive_mutex ABusyGate::msLockObj;

ABusyGate::ABusyGate(std::string id, bool includeAllCorsFlag)
    : mId(std::move(id)), mIncludeAllCorsFlag(includeAllCorsFlag) {}

uint64_t ABusyGate::ScopeKey(const CoroutineScheduler& cors) const {
    return mIncludeAllCorsFlag ? 0 : cors.UniqueId();
}

CoroutineProperties::FinishedCoRCallback ABusyGate::Callback() {
    // The task keeps a registered gate alive; a gate not owned by a shared_ptr is only named.
    std::shared_ptr<ABusyGate> self = weak_from_this().lock();
    // This pointer owns nothing but still compares equal to the registered one, since callbacks
    // are compared by raw address and function; so removal works from a destructor too, where
    // lock() gives null.
    if (!self) self = std::shared_ptr<ABusyGate>(std::shared_ptr<ABusyGate>(), this);
    return CoroutineProperties::FinishedCoRCallback::Bind<&ABusyGate::FinishedCoRCallback>(std::move(self));
}

void ABusyGate::ServeLocked(const std::shared_ptr<CoroutineProperties>& corp) {
    mCorp = corp;
    mCorpUniqueId = corp->UniqueId();
    mServingFlag = true;
    corp->AddFinishedCoRCallback(Callback());
}

void ABusyGate::ReleaseServedLocked() {
    if (!mServingFlag) return;
    if (const auto corp = mCorp.lock()) corp->RemoveFinishedCoRCallback(Callback());
    const uint64_t corpUniqueId = mCorpUniqueId;
    mCorp.reset();
    mCorpUniqueId = 0;
    mServingFlag = false;
    LeaveLocked(corpUniqueId, true);
}

void ABusyGate::FinishedCoRCallback(const std::shared_ptr<CoroutineProperties>& corp) {
    std::lock_guard lock(msLockObj);
    if (!corp) return;
    corp->RemoveFinishedCoRCallback(Callback());
    const bool servedFlag = mServingFlag && corp->UniqueId() == mCorpUniqueId;
    if (servedFlag) {
        mCorp.reset();
        mCorpUniqueId = 0;
        mServingFlag = false;
    }
    LeaveLocked(corp->UniqueId(), servedFlag);
}

void ABusyGate::ReleaseHolderLocked(HolderTable& table, const std::string& id, uint64_t corpUniqueId) {
    for (auto scope = table.begin(); scope != table.end();) {
        auto entry = scope->second.find(id);
        if (entry != scope->second.end() && entry->second == corpUniqueId) scope->second.erase(entry);
        // erase returns the next scope, so the loop steps on only when it removed none.
        if (scope->second.empty())
            scope = table.erase(scope);
        else
            ++scope;
    }
}
