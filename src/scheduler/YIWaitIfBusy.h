#pragma once
// A busy gate that queues: a task reaching the gate while another task holds it waits until
// the gate is free and no task of a higher priority is at the gate; equal priorities take it
// in the order their scheduler advances them. Gates with the same id and scope (one scheduler,
// or all schedulers with includeAllCorsFlag) are one gate. A task holds it until its run is
// over or it calls Release(). Not re-entrant: a holder reaching its own gate again waits for
// itself. One object serves one task at a time; yielding it again first gives up the place
// it had. Thread-safe under the busy gates' lock.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "scheduler/ABusyGate.h"
#include "scheduler/IYieldInstruction.h"

class YIWaitIfBusy : public IYieldInstruction, public ABusyGate {
public:
    enum class PriorityType : int32_t { LOW = 0, MEDIUM = 1, HIGH = 2 };

    struct Busy {
        bool mBusyFlag = true;
        std::array<int32_t, 3> mPriorityArray{};  // tasks at the gate, holding or waiting, by priority
        int32_t mWaitingCounter = 0;
    };

    YIWaitIfBusy(std::string id, bool includeAllCorsFlag, PriorityType priority);
    // A gate discarded while it still has a task gives up that task's place.
    ~YIWaitIfBusy() override;

    // True: the task holds the gate. False: it waits.
    bool Start(UpdateType updateType, CoroutineScheduler& cors) override;
    // At any update kind: takes the gate once it is free and no higher priority waits.
    bool Update(UpdateType updateType, CoroutineScheduler& cors) override;

    // The task gives up its place (holding or waiting) before its run is over.
    void Release();
    // How many tasks wait at this object's gate.
    int32_t WaitingCounter() const;

private:
    bool HigherPriority(PriorityType priority) const;
    void LeaveLocked(uint64_t corpUniqueId, bool servedFlag) override;

    static std::unordered_map<uint64_t, std::unordered_map<std::string, std::shared_ptr<Busy>>> msBusyDict;

    PriorityType mPriority;
    std::shared_ptr<Busy> mBusy;
    bool mWaitingFlag = false;
    uint64_t mCorsUnique = 0;
};
