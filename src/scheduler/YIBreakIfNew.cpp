#include "scheduler/YIBreakIfNew.h"

std::unordered_map<uint64_t, std::unordered_map<std::string, YIBreakIfNew::Busy>> YIBreakIfNew::msBusyDict;
std::recursive_mutex YIBreakIfNew::msLockObj;

YIBreakIfNew::YIBreakIfNew(std::string id, bool includeAllCorsFlag)
    : mId(std::move(id)), mIncludeAllCorsFlag(includeAllCorsFlag) {}

YIBreakIfNew::~YIBreakIfNew() {
    std::lock_guard lock(msLockObj);
    if (mCorpUniqueId == 0) return;
    if (const auto corp = mCorp.lock()) corp->RemoveFinishedCoRCallback(Callback());
    ReleaseLocked(mId, mCorpUniqueId);
}

CoroutineProperties::FinishedCoRCallback YIBreakIfNew::Callback() {
    // The task keeps a registered gate alive; a gate not owned by a shared_ptr is only named.
    std::shared_ptr<YIBreakIfNew> self = weak_from_this().lock();
    if (!self) self = std::shared_ptr<YIBreakIfNew>(std::shared_ptr<YIBreakIfNew>(), this);
    return CoroutineProperties::FinishedCoRCallback::Bind<&YIBreakIfNew::FinishedCoRCallback>(
        std::move(self));
}

bool YIBreakIfNew::Start(UpdateType, CoroutineScheduler& cors) {
    std::lock_guard lock(msLockObj);
    const auto corp = cors.CurrentCorProp();
    if (!corp) return true;
    const uint64_t key = mIncludeAllCorsFlag ? 0 : cors.UniqueId();
    mCorsUniqueId = key;
    mCorp = corp;
    mCorpUniqueId = corp->UniqueId();

    auto& gates = msBusyDict[key];
    auto it = gates.find(mId);
    // A task coming back to the gate it holds does not stop itself.
    if (it != gates.end() && it->second.mBusyFlag && it->second.mCorpUniqueId != corp->UniqueId())
        CoroutineScheduler::SetCommand(it->second.mCorpUniqueId, CoroutineProperties::CommandType::STOP);
    gates.insert_or_assign(mId, Busy(corp->UniqueId()));
    corp->AddFinishedCoRCallback(Callback());
    return true;
}

void YIBreakIfNew::FinishedCoRCallback(const std::shared_ptr<CoroutineProperties>& corp) {
    std::lock_guard lock(msLockObj);
    if (!corp) return;
    corp->RemoveFinishedCoRCallback(Callback());
    ReleaseLocked(mId, corp->UniqueId());
    if (corp->UniqueId() == mCorpUniqueId) {
        mCorp.reset();
        mCorpUniqueId = 0;
    }
}

// Removes the entries of this id that the task holds; a newer holder keeps its entry.
void YIBreakIfNew::ReleaseLocked(const std::string& id, uint64_t corpUniqueId) {
    for (auto scope = msBusyDict.begin(); scope != msBusyDict.end();) {
        auto entry = scope->second.find(id);
        if (entry != scope->second.end() && entry->second.mCorpUniqueId == corpUniqueId)
            scope->second.erase(entry);
        if (scope->second.empty())
            scope = msBusyDict.erase(scope);
        else
            ++scope;
    }
}
