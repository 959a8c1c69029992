#pragma once
// A cooperative scheduler: an ordered list of tasks that its owner advances with Update, once
// per frame (NORMAL) and, for chips, once per physics step (FIXED). What a task yields decides
// when it runs on (see IYieldInstruction). Tasks are grouped by layer bits, so whole groups can
// be held by a pause mask, stopped or restarted; single tasks by their command.
//
// Main thread only. Every operation may be called from inside a task's step, also on the
// scheduler that runs it. Dropping a scheduler disposes it (its tasks end and are detached).
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "scheduler/CoroutineProperties.h"

class CoroutineScheduler : public std::enable_shared_from_this<CoroutineScheduler> {
public:
    enum class UpdateType : int32_t { START = 0, NORMAL = 1, LATE = 2, FIXED = 3, ONRENDEROBJECT = 4 };
    using CommandType = CoroutineProperties::CommandType;
    using LayerType = CoroutineProperties::LayerType;
    using CorpPtr = std::shared_ptr<CoroutineProperties>;

    // The only way to make a scheduler; it is not in the global list.
    static std::shared_ptr<CoroutineScheduler> Create();
    ~CoroutineScheduler();
    CoroutineScheduler(const CoroutineScheduler&) = delete;
    CoroutineScheduler& operator=(const CoroutineScheduler&) = delete;

    // The global list of schedulers (AddToStaticList) and the holds shared by all schedulers.
    static void StopAll();
    static void StopAll(uint32_t mask);
    static void StopAll(LayerType layers) { StopAll(CoroutineProperties::ToMask(layers)); }
    static void RestartAll();
    static void RestartAll(uint32_t mask);
    static void RestartAll(LayerType layers) { RestartAll(CoroutineProperties::ToMask(layers)); }
    static void UpdateAll(UpdateType updateType);
    static void PauseAll(bool pauseFlag) { msPauseAllFlag = pauseFlag; }
    static bool IsPausedAll() { return msPauseAllFlag; }
    static uint32_t PauseAllMask() { return msPauseAllMask; }
    static void PauseAllMask(uint32_t mask) { msPauseAllMask = mask; }
    static void PauseAllMask(LayerType layers) { msPauseAllMask = CoroutineProperties::ToMask(layers); }

    // A command for a task known only by its id; applied when that task is next advanced.
    static void SetCommand(uint64_t corPropertiesUniqueId, CommandType command);

    // A detached task (in no scheduler, inactive), run later by RestartCoroutine on a scheduler;
    // none when the body is missing.
    static CorpPtr NewCoroutine(RoutineBody coroutine);
    static CorpPtr NewCoroutine(RoutineBody coroutine, LayerType pauseLayer, LayerType stopLayer,
                                LayerType restartLayer);
    // Sets PAUSE or NONE (replacing a pending RESTART); false for none, inactive or stopped tasks.
    static bool PauseCoroutine(const CorpPtr& corp, bool pauseFlag);

    uint64_t UniqueId() const { return mThisUniqueId; }

    // Creates the task, appends it and runs its first step inside this call; none when the body
    // is missing.
    CorpPtr StartCoroutine(RoutineBody coroutine);
    CorpPtr StartCoroutine(RoutineBody coroutine, LayerType pauseLayer);
    CorpPtr StartCoroutine(RoutineBody coroutine, LayerType pauseLayer, LayerType stopLayer,
                           LayerType restartLayer);
    // Restarts a task of this scheduler from the top (in place), or adopts a detached one;
    // false for none or a task of another scheduler.
    bool RestartCoroutine(const CorpPtr& corp);
    // Whether the task was active; sets STOP in any case. False for none.
    bool StopCoroutine(const CorpPtr& corp);

    // One pass over the tasks, in list order.
    void Update(UpdateType updateType);
    // Advances one active task of this scheduler as a pass would; whether it stays in the list.
    bool UpdateCoroutine(const CorpPtr& corp, UpdateType updateType);

    void Stop();
    void Stop(uint32_t mask);
    void Stop(LayerType layers) { Stop(CoroutineProperties::ToMask(layers)); }
    void Restart();
    void Restart(uint32_t mask);
    void Restart(LayerType layers) { Restart(CoroutineProperties::ToMask(layers)); }
    void Pause(bool pauseFlag) { mPauseFlag = pauseFlag; }
    bool IsPaused() const { return mPauseFlag; }
    uint32_t PauseMask() const { return mPauseMask; }
    void PauseMask(uint32_t mask) { mPauseMask = mask; }
    void PauseMask(LayerType layers) { mPauseMask = CoroutineProperties::ToMask(layers); }

    // The task being advanced at this moment (also while its wait object is asked); else none.
    CorpPtr CurrentCorProp() const;

    void AddToStaticList();
    void RemoveFromStaticList();
    // Removes every task (each ends: STOP, children, callbacks) and leaves the global list.
    void Dispose();

    // The tasks in update order.
    const std::vector<CorpPtr>& GetCorpsList() const { return mCorpsList; }

private:
    using Key = CoroutineSchedulerPrivateKey;

    CoroutineScheduler();
    void Scheduler(UpdateType updateType);
    bool UpdateCoroutineInternal(const CorpPtr& corp, UpdateType updateType);
    bool HandleStepError(const CorpPtr& corp, uint64_t run);
    void SetPauseFlag(const CorpPtr& corp, bool pauseFlag);
    void RemoveCorp(const CorpPtr& corp);
    bool Holds(const CoroutineProperties& corp) const { return corp.CoroutineSchedulerId() == mThisUniqueId; }

    static std::vector<CoroutineScheduler*> msCorsInstanceList;
    static std::unordered_map<uint64_t, CommandType> msCommandList;
    static bool msPauseAllFlag;
    static uint32_t msPauseAllMask;
    static uint64_t msUniqueIdCounter;

    uint64_t mThisUniqueId;
    std::vector<CorpPtr> mCorpsList;
    bool mPauseFlag = false;
    uint32_t mPauseMask = 0;
    CoroutineProperties* mCurrentCorProp = nullptr;
};
