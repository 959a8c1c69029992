#include "scheduler/YIBreakIfBusy.h"

ABusyGate::HolderTable YIBreakIfBusy::msBusyDict;

YIBreakIfBusy::YIBreakIfBusy(std::string id, bool includeAllCorsFlag, std::any returnValue, bool restartFlag)
    : YIBreak(std::move(returnValue)),
      ABusyGate(std::move(id), includeAllCorsFlag),
      mRestartFlag(restartFlag) {}

YIBreakIfBusy::~YIBreakIfBusy() {
    std::lock_guard lock(msLockObj);
    ReleaseServedLocked();
}

bool YIBreakIfBusy::Start(UpdateType, CoroutineScheduler& cors) {
    std::lock_guard lock(msLockObj);
    const auto corp = cors.CurrentCorProp();
    if (!corp) return true;

    auto& gates = msBusyDict[ScopeKey(cors)];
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
    ServeLocked(corp);
    return true;
}

// Every task that passed this object frees the entries it holds, served now or earlier.
void YIBreakIfBusy::LeaveLocked(uint64_t corpUniqueId, bool) {
    ReleaseHolderLocked(msBusyDict, mId, corpUniqueId);
}
