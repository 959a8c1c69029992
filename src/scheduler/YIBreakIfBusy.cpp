#include "scheduler/YIBreakIfBusy.h"

std::unordered_map<uint64_t, std::unordered_map<std::string, std::shared_ptr<YIBreakIfBusy::Busy>>>
    YIBreakIfBusy::msBusyDict;
std::recursive_mutex YIBreakIfBusy::msLockObj;

YIBreakIfBusy::YIBreakIfBusy(std::string id, bool includeAllCorsFlag, std::any returnValue, bool restartFlag)
    : YIBreak(std::move(returnValue)),
      mId(std::move(id)),
      mIncludeAllCorsFlag(includeAllCorsFlag),
      mRestartFlag(restartFlag) {}

YIBreakIfBusy::~YIBreakIfBusy() {
    std::lock_guard lock(msLockObj);
    if (mCorpUniqueId == 0) return;
    if (const auto corp = mCorp.lock()) corp->RemoveFinishedCoRCallback(Callback());
    ReleaseLocked(mId, mCorpUniqueId);
}

CoroutineProperties::FinishedCoRCallback YIBreakIfBusy::Callback() {
    // The task keeps a registered gate alive; a gate not owned by a shared_ptr is only named.
    std::shared_ptr<YIBreakIfBusy> self = weak_from_this().lock();
    if (!self) self = std::shared_ptr<YIBreakIfBusy>(std::shared_ptr<YIBreakIfBusy>(), this);
    return CoroutineProperties::FinishedCoRCallback::Bind<&YIBreakIfBusy::FinishedCoRCallback>(
        std::move(self));
}

bool YIBreakIfBusy::Start(UpdateType, CoroutineScheduler& cors) {
    std::lock_guard lock(msLockObj);
    const auto corp = cors.CurrentCorProp();
    if (!corp) return true;
    const uint64_t key = mIncludeAllCorsFlag ? 0 : cors.UniqueId();

    auto& gates = msBusyDict[key];
    auto it = gates.find(mId);
    if (it != gates.end()) {
        Busy& busy = *it->second;
        // Turned away, unless it is the holder itself coming back.
        if (busy.mBusyFlag && busy.mCorpUniqueId != corp->UniqueId()) {
            corp->ReturnValue(mReturnValue);
            if (mRestartFlag)
                CoroutineScheduler::SetCommand(busy.mCorpUniqueId, CoroutineProperties::CommandType::RESTART);
            return false;
        }
        // A free gate is taken by the task now passing it, so a later restart reaches that task.
        busy.mBusyFlag = true;
        busy.mCorpUniqueId = corp->UniqueId();
        mBusy = it->second;
    } else {
        mBusy = std::make_shared<Busy>(corp->UniqueId());
        gates.emplace(mId, mBusy);
    }
    mCorsUniqueId = key;
    mCorp = corp;
    mCorpUniqueId = corp->UniqueId();
    corp->AddFinishedCoRCallback(Callback());
    return true;
}

void YIBreakIfBusy::FinishedCoRCallback(const std::shared_ptr<CoroutineProperties>& corp) {
    std::lock_guard lock(msLockObj);
    if (!corp) return;
    corp->RemoveFinishedCoRCallback(Callback());
    ReleaseLocked(mId, corp->UniqueId());
    if (corp->UniqueId() == mCorpUniqueId) {
        mCorp.reset();
        mCorpUniqueId = 0;
    }
}

// Frees and removes the entries of this id that the task holds, in whichever scope.
void YIBreakIfBusy::ReleaseLocked(const std::string& id, uint64_t corpUniqueId) {
    for (auto scope = msBusyDict.begin(); scope != msBusyDict.end();) {
        auto entry = scope->second.find(id);
        if (entry != scope->second.end() && entry->second->mCorpUniqueId == corpUniqueId) {
            entry->second->mBusyFlag = false;
            scope->second.erase(entry);
        }
        if (scope->second.empty())
            scope = msBusyDict.erase(scope);
        else
            ++scope;
    }
}
