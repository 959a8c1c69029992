#pragma once
// What an engine task (Component::StartTask) can wait for, besides one frame (co_yield
// nullptr). Each wait reads the engine's clock, so headless runs are exact and fast.
//   co_yield std::make_shared<WaitForSeconds>(0.5f);
#include <functional>
#include <memory>

#include "platform/core/Routine.h"

class EngineWait : public YieldObject {
public:
    // Called once when the task yields the wait.
    virtual void Begin() {}
    // Asked once a frame in the task phase; true resumes the task in that frame.
    virtual bool Ready() = 0;
};

// Game seconds, scaled by the time scale.
class WaitForSeconds : public EngineWait {
public:
    explicit WaitForSeconds(float seconds) : mSeconds(seconds) {}
    void Begin() override;
    bool Ready() override;

private:
    float mSeconds;
    double mDeadline = 0.0;
};

// Real seconds, whatever the time scale.
class WaitForSecondsRealtime : public EngineWait {
public:
    explicit WaitForSecondsRealtime(float seconds) : mSeconds(seconds) {}
    void Begin() override;
    bool Ready() override;

private:
    float mSeconds;
    double mDeadline = 0.0;
};

// Until a condition holds (asked once a frame).
class WaitUntil : public EngineWait {
public:
    explicit WaitUntil(std::function<bool()> condition) : mCondition(std::move(condition)) {}
    bool Ready() override { return mCondition(); }

private:
    std::function<bool()> mCondition;
};
