/*
 * Keeps the state of one task across its runs and tells its listeners when a run is stopped. The
 * scheduler calls StepEnumerator and then TakeLastYield, which sorts the yielded value for the
 * next pass. An end, whether asked for or reached by the body, passes through Command(STOP), which
 * stops the children and then runs the callbacks; ResetCoroutineEnumerator clears STOP and begins
 * the next run.
 */
#include "scheduler/CoroutineProperties.h"

#include <algorithm>
#include <stdexcept>

#include "scheduler/IYieldInstruction.h"
#include "scheduler/YIBreak.h"

uint64_t CoroutineProperties::msUniqueIdCounter = 0;

CoroutineProperties::CoroutineProperties(RoutineBody coroutine) {
    if (!coroutine) throw std::invalid_argument("CoroutineProperties: the task body is missing");
    mThisUniqueId = ++msUniqueIdCounter;
    mCoroutine = std::move(coroutine);
    mCoroutineEnumerator = std::make_unique<Routine>(mCoroutine());
    ++mRunNumber;
}

CoroutineProperties::~CoroutineProperties() = default;

void CoroutineProperties::AddFinishedCoRCallback(const FinishedCoRCallback& callback) {
    if (std::find(mFinishedCoRCallback.begin(), mFinishedCoRCallback.end(), callback) ==
        mFinishedCoRCallback.end())
        mFinishedCoRCallback.push_back(callback);
}

void CoroutineProperties::RemoveFinishedCoRCallback(const FinishedCoRCallback& callback) {
    auto it = std::find(mFinishedCoRCallback.begin(), mFinishedCoRCallback.end(), callback);
    if (it != mFinishedCoRCallback.end()) mFinishedCoRCallback.erase(it);
}

void CoroutineProperties::ResetCoroutineEnumerator() {
    // Made first, so that if the body throws here the old routine and state stay as they were.
    auto fresh = std::make_unique<Routine>(mCoroutine());
    // A task restarted from inside its own step is still running: its routine may only go
    // once it has returned to the scheduler.
    if (mSteppingEnumerator) mRetiredEnumerators.push_back(std::move(mCoroutineEnumerator));
    mCoroutineEnumerator = std::move(fresh);
    ++mRunNumber;
    mLastYield = LastYield{};
    mCommand = CommandType::NONE;
    mInitializedFlag = false;
    mReturnValue.reset();
    mException = nullptr;
}

void CoroutineProperties::Command(CommandType command) {
    // Also ends recursion: STOP is already set when children and callbacks run, so a callback that
    // stops this task again returns here.
    if (mCommand == CommandType::STOP) return;
    mCommand = command;
    if (command != CommandType::STOP) return;

    if (!mChildCorpList.empty()) {
        // A copy, since a child's callbacks may change the list during the loop.
        const auto children = mChildCorpList;
        for (const auto& child : children)
            child->Command(CommandType::STOP);
    }
    if (!mFinishedCoRCallback.empty()) {
        const std::shared_ptr<CoroutineProperties> self = weak_from_this().lock();
        // A callback may remove itself or others; one removed before its turn does not run.
        const auto callbacks = mFinishedCoRCallback;
        for (const FinishedCoRCallback& callback : callbacks) {
            if (std::find(mFinishedCoRCallback.begin(), mFinishedCoRCallback.end(), callback) !=
                mFinishedCoRCallback.end())
                callback(self);
        }
    }
}

void CoroutineProperties::SetActiveFlag(const Key&, bool activeFlag) {
    // STOP comes first, so callbacks run before mActiveFlag drops; IsActive() is already false for
    // them because it also tests the command.
    if (!activeFlag) Command(CommandType::STOP);
    mActiveFlag = activeFlag;
}

void CoroutineProperties::TakeLastYield(const Key&) {
    mLastYield = LastYield{};
    const Yielded& current = mCoroutineEnumerator->Current();
    if (std::holds_alternative<std::any>(current)) {
        mLastYield.kind = YieldKind::VALUE;
        return;
    }
    const auto* object = std::get_if<std::shared_ptr<YieldObject>>(&current);
    // A null object counts as NOTHING, for which the scheduler waits until its next NORMAL update.
    if (!object || !*object) return;
    mLastYield.object = *object;
    if (auto* instruction = dynamic_cast<IYieldInstruction*>(object->get())) {
        mLastYield.instruction = instruction;
        // YIBreak is itself a wait object, so it is told apart only after the wider cast has
        // matched.
        mLastYield.kind = dynamic_cast<YIBreak*>(instruction) ? YieldKind::BREAK : YieldKind::INSTRUCTION;
    } else if (auto* task = dynamic_cast<CoroutineProperties*>(object->get())) {
        mLastYield.task = task;
        mLastYield.kind = YieldKind::TASK;
    } else {
        mLastYield.kind = YieldKind::VALUE;
    }
}

bool CoroutineProperties::StepEnumerator(const Key&) {
    Routine* routine = mCoroutineEnumerator.get();
    const Routine* outer = std::exchange(mSteppingEnumerator, routine);
    struct Leave {
        CoroutineProperties& corp;
        const Routine* outer;
        // Runs on a throw as well. With nested steps the inner one puts the outer routine back,
        // and retired routines are freed only when the outermost step has returned.
        ~Leave() {
            corp.mSteppingEnumerator = outer;
            if (!outer) corp.mRetiredEnumerators.clear();
        }
    } leave{*this, outer};
    return routine->MoveNext();
}
