#pragma once
// Waits until a time has passed: the elapsed real time since the first Start, times the time
// scale, on the engine's clock (the virtual clock in headless runs). It is tested at NORMAL
// updates only, so a wait that expires while its task is held ends at the first NORMAL update
// after the hold. Yielding the same object again goes on measuring from the first Start.
#include <cstdint>
#include <functional>

#include "scheduler/IYieldInstruction.h"

class YIWaitForSeconds : public IYieldInstruction {
public:
    // Asked at every NORMAL update while the wait lasts; true ends the wait early.
    using WaitCallback = std::function<bool()>;

    explicit YIWaitForSeconds(float seconds, WaitCallback waitCallback = {});

    // Starts the stopwatch (or lets it run on); false.
    bool Start(UpdateType updateType, CoroutineScheduler& cors) override;
    bool Update(UpdateType updateType, CoroutineScheduler& cors) override;

    // Ends the wait at the next NORMAL update (a callback's answer overrides it).
    void Break() { mBreak = true; }

protected:
    // Milliseconds of real time since it was first started, on the engine's clock.
    class StopWatch {
    public:
        void Start();
        int64_t ElapsedMilliseconds() const;

    private:
        double mStartTime = 0.0;
        bool mRunning = false;
    };

    // Asks the callback, if there is one; its answer replaces mBreak.
    void AskWaitCallback();

    int64_t mMilliSeconds;
    StopWatch mStopWatch;
    bool mBreak = false;
    WaitCallback mWaitCallback;
};
