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

    const auto [holder, taken] = msBusyDict[ScopeKey(cors)].try_emplace(mId, corp->UniqueId());
    // Turned away, unless it is the holder itself coming back.
    if (!taken && holder->second != corp->UniqueId()) {
        corp->ReturnValue(mReturnValue);
        if (mRestartFlag)
            CoroutineScheduler::SetCommand(holder->second, CoroutineProperties::CommandType::RESTART);
        return false;
    }
    ServeLocked(corp);
    return true;
}

// Every task that passed this object frees the entries it holds, served now or earlier.
void YIBreakIfBusy::LeaveLocked(uint64_t corpUniqueId, bool) {
    ReleaseHolderLocked(msBusyDict, mId, corpUniqueId);
}
