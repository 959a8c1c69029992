/*
 * Runs tasks as cooperative routines: a pass visits the listed tasks in order and steps those that
 * have nothing left to wait for. UpdateCoroutineInternal is the centre; starts, restarts and
 * passes lead to it, and it applies commands, pauses and waits before the step. Its result tells
 * the caller whether the task is still in the list. Task code and callbacks run inside these calls
 * and may start, restart or remove tasks or drop the scheduler, so a pass uses indices rather than
 * iterators and holds the task and the scheduler by shared pointers.
 */
#include "scheduler/CoroutineScheduler.h"

#include <algorithm>
#include <string>

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "scheduler/IYieldInstruction.h"

// Raw pointers that own nothing; Dispose, which the destructor also calls, takes a scheduler out.
std::vector<CoroutineScheduler*> CoroutineScheduler::msCorsInstanceList;
// Commands entered by task id; each waits here until a scheduler next visits that task or removes
// it.
std::unordered_map<uint64_t, CoroutineScheduler::CommandType> CoroutineScheduler::msCommandList;
bool CoroutineScheduler::msPauseAllFlag = false;
uint32_t CoroutineScheduler::msPauseAllMask = 0;
// Raised before use, so the first scheduler gets 1 and a task can use 0 for belonging to none.
uint64_t CoroutineScheduler::msUniqueIdCounter = 0;

namespace {
using CommandType = CoroutineProperties::CommandType;
using YieldKind = CoroutineProperties::YieldKind;

// Marks the task being advanced and restores the outer one afterwards: a step may advance
// other tasks of the same scheduler (a start or restart runs their first step nested).
class CurrentTask {
public:
    // Nested steps form a stack: if task A's step starts B, the slot goes A, B and back to A, also
    // when B's step throws.
    CurrentTask(CoroutineProperties*& slot, CoroutineProperties* corp) : mSlot(slot), mOuter(slot) {
        slot = corp;
    }
    ~CurrentTask() { mSlot = mOuter; }
    CurrentTask(const CurrentTask&) = delete;
    CurrentTask& operator=(const CurrentTask&) = delete;

private:
    CoroutineProperties*& mSlot;
    CoroutineProperties* mOuter;
};

std::string Describe(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an exception that is not a std::exception";
    }
}
}  // namespace

CoroutineScheduler::CoroutineScheduler() : mThisUniqueId(++msUniqueIdCounter) {}

std::shared_ptr<CoroutineScheduler> CoroutineScheduler::Create() {
    return std::shared_ptr<CoroutineScheduler>(new CoroutineScheduler());
}

CoroutineScheduler::~CoroutineScheduler() {
    Dispose();
}

// --- the global list -------------------------------------------------------------------------

void CoroutineScheduler::StopAll() {
    // The size is read anew each turn, because callbacks run by the stop may change the list.
    for (size_t i = 0; i < msCorsInstanceList.size(); ++i)
        msCorsInstanceList[i]->Stop();
}

void CoroutineScheduler::StopAll(uint32_t mask) {
    for (size_t i = 0; i < msCorsInstanceList.size(); ++i)
        msCorsInstanceList[i]->Stop(mask);
}

void CoroutineScheduler::RestartAll() {
    for (size_t i = 0; i < msCorsInstanceList.size(); ++i)
        msCorsInstanceList[i]->Restart();
}

void CoroutineScheduler::RestartAll(uint32_t mask) {
    for (size_t i = 0; i < msCorsInstanceList.size(); ++i)
        msCorsInstanceList[i]->Restart(mask);
}

void CoroutineScheduler::UpdateAll(UpdateType updateType) {
    for (size_t i = 0; i < msCorsInstanceList.size(); ++i)
        msCorsInstanceList[i]->Update(updateType);
}

void CoroutineScheduler::AddToStaticList() {
    if (std::find(msCorsInstanceList.begin(), msCorsInstanceList.end(), this) == msCorsInstanceList.end())
        msCorsInstanceList.push_back(this);
}

void CoroutineScheduler::RemoveFromStaticList() {
    auto it = std::find(msCorsInstanceList.begin(), msCorsInstanceList.end(), this);
    if (it != msCorsInstanceList.end()) msCorsInstanceList.erase(it);
}

// --- tasks known by id or not yet in a scheduler ----------------------------------------------

void CoroutineScheduler::SetCommand(uint64_t corPropertiesUniqueId, CommandType command) {
    msCommandList[corPropertiesUniqueId] = command;
}

CoroutineScheduler::CorpPtr CoroutineScheduler::NewCoroutine(RoutineBody coroutine) {
    return NewCoroutine(std::move(coroutine), LayerType::NONE, LayerType::NONE, LayerType::NONE);
}

CoroutineScheduler::CorpPtr CoroutineScheduler::NewCoroutine(RoutineBody coroutine, LayerType pauseLayer,
                                                             LayerType stopLayer, LayerType restartLayer) {
    if (!coroutine) return nullptr;
    try {
        auto corp = std::make_shared<CoroutineProperties>(std::move(coroutine));
        corp->PauseLayer(pauseLayer);
        corp->StopLayer(stopLayer);
        corp->RestartLayer(restartLayer);
        return corp;
    } catch (...) {
        return nullptr;
    }
}

bool CoroutineScheduler::PauseCoroutine(const CorpPtr& corp, bool pauseFlag) {
    if (!corp || !corp->IsActive()) return false;
    // The command only marks the task; its paused flags change when a pass next visits it.
    corp->Command(pauseFlag ? CommandType::PAUSE : CommandType::NONE);
    return true;
}

// --- starting, restarting, stopping ------------------------------------------------------------

CoroutineScheduler::CorpPtr CoroutineScheduler::StartCoroutine(RoutineBody coroutine) {
    return StartCoroutine(std::move(coroutine), LayerType::NONE, LayerType::NONE, LayerType::NONE);
}

CoroutineScheduler::CorpPtr CoroutineScheduler::StartCoroutine(RoutineBody coroutine, LayerType pauseLayer) {
    return StartCoroutine(std::move(coroutine), pauseLayer, LayerType::NONE, LayerType::NONE);
}

CoroutineScheduler::CorpPtr CoroutineScheduler::StartCoroutine(RoutineBody coroutine, LayerType pauseLayer,
                                                               LayerType stopLayer, LayerType restartLayer) {
    if (!coroutine) return nullptr;
    const std::shared_ptr<CoroutineScheduler> self = weak_from_this().lock();
    try {
        auto corp = std::make_shared<CoroutineProperties>(std::move(coroutine));
        corp->PauseLayer(pauseLayer);
        corp->StopLayer(stopLayer);
        corp->RestartLayer(restartLayer);
        corp->SetCoroutineSchedulerId(Key(), mThisUniqueId);
        // Listed and active before the first step, since that step runs at once and may restart or
        // stop its own task. A body that ends without a yield is already finished when the pointer
        // is returned.
        mCorpsList.push_back(corp);
        corp->SetActiveFlag(Key(), true);
        UpdateCoroutineInternal(corp, UpdateType::START);
        return corp;
    } catch (...) {
        return nullptr;
    }
}

bool CoroutineScheduler::RestartCoroutine(const CorpPtr& corpArg) {
    if (!corpArg) return false;
    const CorpPtr corp = corpArg;
    const uint64_t corsId = corp->CoroutineSchedulerId();
    // Id 0 marks a free task, which this scheduler takes in; one held by another scheduler is
    // refused.
    if (corsId != 0 && corsId != mThisUniqueId) return false;
    const std::shared_ptr<CoroutineScheduler> self = weak_from_this().lock();

    if (corsId == mThisUniqueId) {
        // STOP ends the old run with its callbacks and children; if it was stopped already,
        // nothing runs twice. The task keeps its place in the list.
        corp->Command(CommandType::STOP);
    } else {
        corp->SetCoroutineSchedulerId(Key(), mThisUniqueId);
        mCorpsList.push_back(corp);
    }
    // Must follow the STOP above, since the reset clears it and a task still at STOP would not be
    // active.
    corp->ResetCoroutineEnumerator();
    corp->SetActiveFlag(Key(), true);
    UpdateCoroutineInternal(corp, UpdateType::START);
    return true;
}

bool CoroutineScheduler::StopCoroutine(const CorpPtr& corp) {
    if (!corp) return false;
    const bool wasActive = corp->IsActive();
    // Children and callbacks are dealt with here; the task itself leaves the list when a pass next
    // reaches it.
    corp->Command(CommandType::STOP);
    return wasActive;
}

// --- passes --------------------------------------------------------------------------------------

void CoroutineScheduler::Update(UpdateType updateType) {
    if (msPauseAllFlag || mPauseFlag) return;
    // A task may drop the scheduler's last owner while the pass runs.
    const std::shared_ptr<CoroutineScheduler> self = weak_from_this().lock();
    Scheduler(updateType);
}

void CoroutineScheduler::Scheduler(UpdateType updateType) {
    if (msPauseAllFlag || mPauseFlag) return;
    // Tasks added during the pass lie beyond n and wait for the next one. With three tasks of
    // which the second ends, n drops to 2 and i stays at 1, so the third, now moved to index 1, is
    // still visited.
    size_t n = mCorpsList.size();
    size_t i = 0;
    // A step may also remove other tasks (Dispose, UpdateCoroutine), so the list is re-measured.
    while (i < n && i < mCorpsList.size()) {
        const CorpPtr corp = mCorpsList[i];
        if (UpdateCoroutineInternal(corp, updateType))
            ++i;
        else
            --n;
    }
}

bool CoroutineScheduler::UpdateCoroutine(const CorpPtr& corpArg, UpdateType updateType) {
    if (!corpArg || !corpArg->IsActive() || !Holds(*corpArg)) return false;
    const CorpPtr corp = corpArg;
    const std::shared_ptr<CoroutineScheduler> self = weak_from_this().lock();
    return UpdateCoroutineInternal(corp, updateType);
}

bool CoroutineScheduler::UpdateCoroutineInternal(const CorpPtr& corpPtr, UpdateType updateType) {
    CoroutineProperties& corp = *corpPtr;
    // A task not yet stepped since its start or restart has yielded nothing to wait for.
    bool waitTest = corp.IsInitialized();
    for (;;) {
        // A command entered by id for this task.
        if (!msCommandList.empty()) {
            auto it = msCommandList.find(corp.UniqueId());
            if (it != msCommandList.end()) {
                const CommandType command = it->second;
                // Taken out first, since a STOP runs callbacks that may enter commands in this
                // same table.
                msCommandList.erase(it);
                corp.Command(command);
            }
        }
        // The whole scheduler is held: nothing is touched, not even the paused flags.
        if (msPauseAllFlag || mPauseFlag) return true;
        // Held by a mask, by its command or by its parent.
        const uint32_t pauseLayer = CoroutineProperties::ToMask(corp.PauseLayer());
        // One shared bit is enough: a task on LAYER_1 has mask 2 and is held by a mask of 6. These
        // tests come before STOP, so a stopped task on a held layer stays listed until the hold
        // ends.
        if ((pauseLayer & mPauseMask) != 0 || (pauseLayer & msPauseAllMask) != 0 ||
            corp.Command() == CommandType::PAUSE || corp.IsParentPaused()) {
            if (!corp.IsPaused()) SetPauseFlag(corpPtr, true);
            return true;
        }
        // The hold is over: the task is stepped in this same update.
        if (corp.IsPaused()) SetPauseFlag(corpPtr, false);
        const CommandType command = corp.Command();
        if (command == CommandType::RESTART) {
            RestartCoroutine(corpPtr);
            return Holds(corp);
        }
        if (command == CommandType::STOP) {
            RemoveCorp(corpPtr);
            return false;
        }
        // Its body is running further up the stack (it drives this scheduler itself).
        if (corp.IsStepping(Key())) return true;
        // Still waiting for what it yielded?
        if (waitTest) {
            const CoroutineProperties::LastYield& last = corp.GetLastYield(Key());
            switch (last.kind) {
                case YieldKind::NOTHING:
                    // A plain yield waits for a NORMAL update; other kinds of update pass it by.
                    if (updateType != UpdateType::NORMAL) return true;
                    break;
                case YieldKind::INSTRUCTION:
                case YieldKind::BREAK: {
                    // The wait object may restart this very task, which lets go of it.
                    const std::shared_ptr<YieldObject> keep = last.object;
                    IYieldInstruction* instruction = last.instruction;
                    CurrentTask current(mCurrentCorProp, &corp);
                    if (!instruction->Update(updateType, *this)) return true;
                    break;
                }
                case YieldKind::TASK:
                    if (last.task->IsActive()) return true;
                    break;
                // Any other yielded value asks for no wait, so the body goes on at the next update
                // of any type.
                case YieldKind::VALUE:
                    break;
            }
        }

        // The step and the Start of what it yields: an error here ends this task only.
        const uint64_t run = corp.RunNumber(Key());
        try {
            bool more;
            {
                CurrentTask current(mCurrentCorProp, &corp);
                more = corp.StepEnumerator(Key());
            }
            // Restarted from inside its own step: that restart has run the new first step.
            if (corp.RunNumber(Key()) != run) return Holds(corp);
            // When the body has ended, this sets STOP and so runs its callbacks. IsActive() can
            // also be false although the body yielded, if it stopped its own task.
            corp.SetActiveFlag(Key(), more);
            if (!corp.IsActive()) {
                RemoveCorp(corpPtr);
                return false;
            }
            corp.SetInitializedFlag(Key(), true);
            corp.TakeLastYield(Key());
            const CoroutineProperties::LastYield& last = corp.GetLastYield(Key());
            if (last.kind == YieldKind::INSTRUCTION || last.kind == YieldKind::BREAK) {
                const std::shared_ptr<YieldObject> keep = last.object;
                const bool isBreak = last.kind == YieldKind::BREAK;
                bool done;
                {
                    CurrentTask current(mCurrentCorProp, &corp);
                    done = last.instruction->Start(updateType, *this);
                }
                if (corp.RunNumber(Key()) != run) return Holds(corp);
                if (done) {
                    // A wait that is over at its Start costs no update: the loop goes round and
                    // steps the body again, after checking commands and pauses anew.
                    waitTest = false;
                    continue;
                }
                // A yielded YIBreak whose Start returns false ends the task just as a finished
                // body would.
                if (isBreak) corp.SetActiveFlag(Key(), false);
            }
        } catch (...) {
            return HandleStepError(corpPtr, run);
        }
        if (corp.IsActive()) return true;
        RemoveCorp(corpPtr);
        return false;
    }
}

bool CoroutineScheduler::HandleStepError(const CorpPtr& corp, uint64_t run) {
    // Valid only because this is called from inside the catch block.
    const std::exception_ptr error = std::current_exception();
    if (Application::IsDevelopmentBuild())
        Log::Error("CoroutineScheduler " + std::to_string(mThisUniqueId) + ": task " +
                   std::to_string(corp->UniqueId()) + " failed: " + Describe(error));
    // The run that failed was replaced by a restart from inside it; the new run goes on.
    if (corp->RunNumber(Key()) != run) return Holds(*corp);
    // Stored before the flag is cleared, so that the finished callbacks can already read it.
    corp->SetException(Key(), error);
    corp->SetActiveFlag(Key(), false);
    RemoveCorp(corp);
    return false;
}

void CoroutineScheduler::SetPauseFlag(const CorpPtr& corp, bool pauseFlag) {
    corp->SetPausedFlag(Key(), pauseFlag);
    // Only direct children are marked. Each child, when visited, finds IsParentPaused(), becomes
    // paused and marks its own children, so a hold travels down one level at a time; the release
    // travels the same way.
    for (const CorpPtr& child : corp->GetChildCorpList())
        child->SetParentPausedFlag(Key(), pauseFlag);
}

void CoroutineScheduler::RemoveCorp(const CorpPtr& corpArg) {
    if (!corpArg) return;
    // A copy, because the argument may be the very list element erased below, as in Dispose.
    const CorpPtr corp = corpArg;
    corp->SetActiveFlag(Key(), false);
    if (Holds(*corp)) corp->SetCoroutineSchedulerId(Key(), 0);
    auto it = std::find(mCorpsList.begin(), mCorpsList.end(), corp);
    if (it != mCorpsList.end()) mCorpsList.erase(it);
    // A command left for a removed task would otherwise wait in the table and act on it after a
    // later restart.
    if (!msCommandList.empty()) msCommandList.erase(corp->UniqueId());
    if (const CorpPtr parent = corp->GetParentCorp()) {
        auto& siblings = parent->GetChildCorpList();
        auto self = std::find(siblings.begin(), siblings.end(), corp);
        if (self != siblings.end()) siblings.erase(self);
        corp->SetParentCorp(nullptr);
    }
}

// --- groups --------------------------------------------------------------------------------------

void CoroutineScheduler::Stop() {
    for (size_t i = 0; i < mCorpsList.size(); ++i)
        mCorpsList[i]->Command(CommandType::STOP);
}

void CoroutineScheduler::Stop(uint32_t mask) {
    for (size_t i = 0; i < mCorpsList.size(); ++i) {
        const CorpPtr corp = mCorpsList[i];
        if ((CoroutineProperties::ToMask(corp->StopLayer()) & mask) != 0) corp->Command(CommandType::STOP);
    }
}

void CoroutineScheduler::Restart() {
    for (size_t i = 0; i < mCorpsList.size();) {
        const CorpPtr corp = mCorpsList[i];
        RestartCoroutine(corp);
        // A first step that ends its task takes it out; the next one has moved into its place.
        if (i < mCorpsList.size() && mCorpsList[i] == corp) ++i;
    }
}

void CoroutineScheduler::Restart(uint32_t mask) {
    for (size_t i = 0; i < mCorpsList.size();) {
        const CorpPtr corp = mCorpsList[i];
        if ((CoroutineProperties::ToMask(corp->RestartLayer()) & mask) != 0) RestartCoroutine(corp);
        if (i < mCorpsList.size() && mCorpsList[i] == corp) ++i;
    }
}

CoroutineScheduler::CorpPtr CoroutineScheduler::CurrentCorProp() const {
    // Null outside a step or wait call; the weak pointer turns the raw slot into shared ownership.
    return mCurrentCorProp ? mCurrentCorProp->weak_from_this().lock() : nullptr;
}

void CoroutineScheduler::Dispose() {
    // Takes the front each time rather than walking the list, because callbacks run by RemoveCorp
    // may add or remove tasks.
    while (!mCorpsList.empty())
        RemoveCorp(mCorpsList.front());
    RemoveFromStaticList();
}
