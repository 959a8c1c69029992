#include "scheduler/YIWaitIfBusy.h"

std::unordered_map<uint64_t, std::unordered_map<std::string, std::shared_ptr<YIWaitIfBusy::Busy>>>
    YIWaitIfBusy::msBusyDict;

YIWaitIfBusy::YIWaitIfBusy(std::string id, bool includeAllCorsFlag, PriorityType priority)
    : ABusyGate(std::move(id), includeAllCorsFlag), mPriority(priority) {}

YIWaitIfBusy::~YIWaitIfBusy() {
    std::lock_guard lock(msLockObj);
    ReleaseServedLocked();
}

bool YIWaitIfBusy::Start(UpdateType, CoroutineScheduler& cors) {
    std::lock_guard lock(msLockObj);
    const auto corp = cors.CurrentCorProp();
    if (!corp) return true;
    // Counted once per object: a second yield first gives up the place of the first.
    ReleaseServedLocked();
    ServeLocked(corp);

    mCorsUnique = ScopeKey(cors);
    const auto priority = static_cast<size_t>(mPriority);
    auto& gates = msBusyDict[mCorsUnique];
    auto it = gates.find(mId);
    if (it != gates.end()) {
        mBusy = it->second;
        ++mBusy->mPriorityArray[priority];
        if (mBusy->mBusyFlag || HigherPriority(mPriority)) {
            ++mBusy->mWaitingCounter;
            mWaitingFlag = true;
            return false;
        }
        mBusy->mBusyFlag = true;
        return true;
    }
    mBusy = std::make_shared<Busy>();
    mBusy->mPriorityArray[priority] = 1;
    gates.emplace(mId, mBusy);
    return true;
}

bool YIWaitIfBusy::Update(UpdateType, CoroutineScheduler&) {
    std::lock_guard lock(msLockObj);
    if (!mBusy) return false;
    // Its place was given up (Release) while it waited: it no longer waits at the gate.
    if (!mWaitingFlag) return true;
    if (mBusy->mBusyFlag || HigherPriority(mPriority)) return false;
    mBusy->mBusyFlag = true;
    --mBusy->mWaitingCounter;
    mWaitingFlag = false;
    return true;
}

void YIWaitIfBusy::Release() {
    std::lock_guard lock(msLockObj);
    ReleaseServedLocked();
}

int32_t YIWaitIfBusy::WaitingCounter() const {
    std::lock_guard lock(msLockObj);
    return mBusy ? mBusy->mWaitingCounter : 0;
}

bool YIWaitIfBusy::HigherPriority(PriorityType priority) const {
    std::lock_guard lock(msLockObj);
    if (!mBusy) return false;
    for (size_t p = static_cast<size_t>(priority) + 1; p < mBusy->mPriorityArray.size(); ++p)
        if (mBusy->mPriorityArray[p] > 0) return true;
    return false;
}

// A waiter leaves the queue, or the holder frees the gate; a free gate that nobody waits for
// goes from the table. Only the task this object serves has a place here.
void YIWaitIfBusy::LeaveLocked(uint64_t, bool servedFlag) {
    if (!servedFlag || !mBusy) return;
    if (mWaitingFlag) {
        mWaitingFlag = false;
        --mBusy->mWaitingCounter;
    } else {
        mBusy->mBusyFlag = false;
    }
    --mBusy->mPriorityArray[static_cast<size_t>(mPriority)];
    if (mBusy->mBusyFlag || mBusy->mWaitingCounter > 0) return;
    auto scope = msBusyDict.find(mCorsUnique);
    if (scope == msBusyDict.end()) return;
    auto entry = scope->second.find(mId);
    if (entry != scope->second.end() && entry->second == mBusy) scope->second.erase(entry);
    if (scope->second.empty()) msBusyDict.erase(scope);
}
