#pragma once
// The record of one task of a CoroutineScheduler: its body and running routine, flags,
// command, layer sets, return value, the error that ended it, its parent and its children.
//
// A record is shared by its scheduler, its creator, its parent and the wait objects that
// refer to it; it is always made by std::make_shared (the scheduler's NewCoroutine and
// StartCoroutine do that). A child refers to its parent weakly, the parent holds its children.
#include <any>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "platform/core/Routine.h"
#include "scheduler/CoroutineSchedulerPrivateKey.h"

class IYieldInstruction;

class CoroutineProperties : public YieldObject, public std::enable_shared_from_this<CoroutineProperties> {
public:
    enum class CommandType : int32_t { NONE = 0, PAUSE = 1, STOP = 2, QUIT = 3, RESTART = 4 };

    // Bits of a layer set; a layer test asks whether the set and a mask share a bit.
    enum class LayerType : int32_t {
        NONE = 0,
        LAYER_0 = 1 << 0,
        LAYER_1 = 1 << 1,
        LAYER_2 = 1 << 2,
        LAYER_3 = 1 << 3,
        LAYER_4 = 1 << 4,
        LAYER_5 = 1 << 5,
        LAYER_6 = 1 << 6,
        LAYER_7 = 1 << 7,
        LAYER_8 = 1 << 8,
        LAYER_9 = 1 << 9,
        LAYER_10 = 1 << 10,
        LAYER_11 = 1 << 11,
        LAYER_12 = 1 << 12,
        LAYER_13 = 1 << 13,
        LAYER_14 = 1 << 14,
        LAYER_15 = 1 << 15,
        LAYER_16 = 1 << 16,
        LAYER_17 = 1 << 17,
        LAYER_18 = 1 << 18,
        LAYER_19 = 1 << 19,
        LAYER_20 = 1 << 20,
        LAYER_21 = 1 << 21,
        LAYER_22 = 1 << 22,
        LAYER_23 = 1 << 23,
        LAYER_24 = 1 << 24,
        LAYER_25 = 1 << 25,
        LAYER_26 = 1 << 26,
        LAYER_27 = 1 << 27,
        LAYER_28 = 1 << 28,
        LAYER_29 = 1 << 29,
        LAYER_30 = 1 << 30,
        LAYER_31 = std::numeric_limits<int32_t>::min(),
    };
    friend constexpr LayerType operator|(LayerType a, LayerType b) {
        return static_cast<LayerType>(ToMask(a) | ToMask(b));
    }
    friend constexpr LayerType operator&(LayerType a, LayerType b) {
        return static_cast<LayerType>(ToMask(a) & ToMask(b));
    }
    // The unsigned mask of the same bits, as the schedulers' masks hold them.
    static constexpr uint32_t ToMask(LayerType layers) { return static_cast<uint32_t>(layers); }

    // Run when the task's command becomes STOP. A callback is its target together with its
    // function; a task lists each such pair at most once. The task keeps the target alive while
    // the callback is registered.
    class FinishedCoRCallback {
    public:
        using Thunk = void (*)(void* target, const std::shared_ptr<CoroutineProperties>& corp);
        using Handler = std::function<void(const std::shared_ptr<CoroutineProperties>& corp)>;

        FinishedCoRCallback(std::shared_ptr<void> target, Thunk thunk)
            : mTarget(std::move(target)), mThunk(thunk) {}

        // A member function of an object: (object, member) is the identity.
        template <auto Member, class T>
        static FinishedCoRCallback Bind(std::shared_ptr<T> target) {
            return FinishedCoRCallback(std::move(target),
                                       [](void* t, const std::shared_ptr<CoroutineProperties>& corp) {
                                           (static_cast<T*>(t)->*Member)(corp);
                                       });
        }
        // A function object: the object itself is the identity.
        static FinishedCoRCallback Bind(std::shared_ptr<Handler> handler) {
            return FinishedCoRCallback(std::move(handler),
                                       [](void* h, const std::shared_ptr<CoroutineProperties>& corp) {
                                           (*static_cast<Handler*>(h))(corp);
                                       });
        }

        void operator()(const std::shared_ptr<CoroutineProperties>& corp) const {
            mThunk(mTarget.get(), corp);
        }
        bool operator==(const FinishedCoRCallback& other) const {
            return mTarget.get() == other.mTarget.get() && mThunk == other.mThunk;
        }

    private:
        std::shared_ptr<void> mTarget;
        Thunk mThunk;
    };

    // Throws std::invalid_argument when the body is missing (no id is used up then).
    explicit CoroutineProperties(RoutineBody coroutine);
    ~CoroutineProperties() override;
    CoroutineProperties(const CoroutineProperties&) = delete;
    CoroutineProperties& operator=(const CoroutineProperties&) = delete;

    uint64_t UniqueId() const { return mThisUniqueId; }

    void AddFinishedCoRCallback(const FinishedCoRCallback& callback);
    void RemoveFinishedCoRCallback(const FinishedCoRCallback& callback);

    // A fresh routine from the body (the task begins again from the top); clears STOP, the
    // initialized flag, the return value and the error. Flags, layers, links and ids stay.
    void ResetCoroutineEnumerator();
    const Routine& GetCoroutineEnumerator() const { return *mCoroutineEnumerator; }

    const std::any& ReturnValue() const { return mReturnValue; }
    void ReturnValue(std::any value) { mReturnValue = std::move(value); }

    uint64_t CoroutineSchedulerId() const { return mCorsUniqueId; }
    bool IsActive() const { return mActiveFlag && mCommand != CommandType::STOP; }
    bool IsInitialized() const { return mInitializedFlag; }
    const std::exception_ptr& CorException() const { return mException; }
    bool IsPaused() const { return mPausedFlag; }
    bool IsParentPaused() const { return mParentPausedFlag; }

    void SetParentCorp(const std::shared_ptr<CoroutineProperties>& parentCorp) { mParentCorp = parentCorp; }
    std::shared_ptr<CoroutineProperties> GetParentCorp() const { return mParentCorp.lock(); }
    std::vector<std::shared_ptr<CoroutineProperties>>& GetChildCorpList() { return mChildCorpList; }

    CommandType Command() const { return mCommand; }
    // STOP is final (only a restart clears it); setting STOP stops the children, then runs the
    // finished callbacks in the order they were added.
    void Command(CommandType command);

    LayerType StopLayer() const { return mStopLayer; }
    void StopLayer(LayerType layers) { mStopLayer = layers; }
    LayerType PauseLayer() const { return mPauseLayer; }
    void PauseLayer(LayerType layers) { mPauseLayer = layers; }
    LayerType RestartLayer() const { return mRestartLayer; }
    void RestartLayer(LayerType layers) { mRestartLayer = layers; }

    // For the scheduler only.
    using Key = CoroutineSchedulerPrivateKey;
    void SetCoroutineSchedulerId(const Key&, uint64_t uniqueId) { mCorsUniqueId = uniqueId; }
    // Clearing it first sets STOP, so a task runs its callbacks once per run however it ends.
    void SetActiveFlag(const Key&, bool activeFlag);
    void SetInitializedFlag(const Key&, bool initializedFlag) { mInitializedFlag = initializedFlag; }
    void SetException(const Key&, std::exception_ptr ex) { mException = std::move(ex); }
    void SetPausedFlag(const Key&, bool pausedFlag) { mPausedFlag = pausedFlag; }
    void SetParentPausedFlag(const Key&, bool parentPausedFlag) { mParentPausedFlag = parentPausedFlag; }

    // What the body yielded last, sorted once after each step so that a pass needs no type test.
    enum class YieldKind : uint8_t { NOTHING, INSTRUCTION, BREAK, TASK, VALUE };
    struct LastYield {
        YieldKind kind = YieldKind::NOTHING;
        IYieldInstruction* instruction = nullptr;  // for INSTRUCTION and BREAK
        CoroutineProperties* task = nullptr;       // for TASK
        std::shared_ptr<YieldObject> object;       // keeps either alive while it is looked at
    };
    const LastYield& GetLastYield(const Key&) const { return mLastYield; }
    void TakeLastYield(const Key&);

    // Runs the routine to its next yield; false once the body has ended. A restart from inside
    // the step leaves the running routine alive until it has returned.
    bool StepEnumerator(const Key&);
    // The routine is running further up the stack and must not be resumed again.
    bool IsStepping(const Key&) const { return mSteppingEnumerator == mCoroutineEnumerator.get(); }
    // Counts the routines handed out; tells a step whether its task was restarted meanwhile.
    uint64_t RunNumber(const Key&) const { return mRunNumber; }

private:
    static uint64_t msUniqueIdCounter;

    // Read by every pass, kept together.
    uint64_t mThisUniqueId = 0;
    uint64_t mCorsUniqueId = 0;
    CommandType mCommand = CommandType::NONE;
    LayerType mStopLayer = LayerType::NONE;
    LayerType mPauseLayer = LayerType::NONE;
    LayerType mRestartLayer = LayerType::NONE;
    bool mInitializedFlag = false;
    bool mActiveFlag = false;
    bool mPausedFlag = false;
    bool mParentPausedFlag = false;
    LastYield mLastYield;

    std::vector<std::shared_ptr<CoroutineProperties>> mChildCorpList;
    RoutineBody mCoroutine;
    std::unique_ptr<Routine> mCoroutineEnumerator;
    std::vector<FinishedCoRCallback> mFinishedCoRCallback;
    std::any mReturnValue;
    std::exception_ptr mException;
    std::weak_ptr<CoroutineProperties> mParentCorp;

    const Routine* mSteppingEnumerator = nullptr;
    std::vector<std::unique_ptr<Routine>> mRetiredEnumerators;
    uint64_t mRunNumber = 0;
};
