#pragma once
// The segmented round timer: a row of 18 segments that go out one after another, from the
// right end toward the left, while the betting time runs down. At zero the round controller
// closes the bets (it polls IsTimeElapsed()).
//
// At creation the timer makes its segments as copies of TimerSegmentPrefab under its own node,
// left to right at local x = -68, -60, ... 68, y 0, z -5. The countdown runs as an engine task of
// this component on game time, not on the controller's scheduler.
//
// States: reset (every segment, full time) -> StartTimer -> running -> elapsed (no segment, not
// running) -> Reset at the next round. PauseTimer keeps the time left.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

template <class T>
class FieldTable;

class RouletteTimerScript : public Component {
public:
    static constexpr int kNrOfSegments = 18;
    static constexpr float kFirstSegmentX = -68.0f;
    static constexpr float kSegmentStep = 8.0f;
    static constexpr float kSegmentZ = -5.0f;

    static void Describe(FieldTable<RouletteTimerScript>& f);

    Ref<Node> TimerSegmentPrefab;          // one segment; set in the scene
    float Seconds = 0.0f;                  // the betting time once started; set in the scene
    std::vector<Ref<Node>> mTimerSegList;  // the segments, left to right
    float mRemainingSeconds = 0.0f;
    bool mRunningFlag = false;

    // Stops the countdown, shows every segment and refills the time.
    void Reset();
    // Starts the countdown unless it runs.
    void StartTimer();
    // Stops the countdown; the time left stays.
    void PauseTimer();
    bool IsTimeElapsed() const { return mRemainingSeconds <= 0.0f; }
    float RemainingSeconds() const { return mRemainingSeconds; }
    bool IsRunning() const { return mRunningFlag; }

    void Awake() override;

private:
    Routine StartCoR();
    // Shows segment i exactly when step x i < the time left.
    void ShowSegments(float step);
};
