#pragma once
// A count-down read by polling, on game time or on real time of the engine's clock. Every
// reading calculates: the remaining time goes down by the time since the last calculation
// (while running), and both reference times are taken anew. Read a timer with one kind of time
// only; mixing kinds measures each interval with the kind asked at its end.
//
// States: stopped (remaining 0), ready (not running, remaining above 0), running, elapsed
// (turns into stopped at the calculation that finds no time left).
class Timer {
public:
    Timer() = default;
    Timer(float value, bool startFlag);

    // The duration it counts down from (writing leaves the remaining time alone).
    float TimerValue() const { return mMemTimerValue; }
    void TimerValue(float value) { mMemTimerValue = value; }
    // The remaining time after a calculation; writing sets it and takes the reference times anew.
    float CurrentTimerValue();
    void CurrentTimerValue(float value);
    float CurrentRealTimerValue();
    void CurrentRealTimerValue(float value);
    // The time run so far: start value minus the remaining time.
    float CurrentInvTimerValue();
    float CurrentInvRealTimerValue();

    // Back to the start value; a start value of 0 or below stops the timer.
    void ResetTimerValue();
    bool IsTimeElapsed();
    bool IsRealTimeElapsed();
    bool IsRunningAndTimeElapsed();
    bool IsRunningAndRealTimeElapsed();
    // The time between the last two calculations.
    float Dtime();
    float RealDtime();
    bool IsRunning() const { return mRunningFlag; }

    // Resumes after Pause (with the remaining time as the new start value) or starts again
    // from the start value; nothing while running.
    void Start();
    void Start(float value);
    void Pause() { mRunningFlag = false; }
    void Stop();
    // Stop, then start again from the start value.
    void StopStart();

private:
    bool CalcTime(bool realFlag);
    void TakeReferenceTimes();

    float mMemTimerValue = 0.0f;
    float mTimerValue = 0.0f;
    // Seconds since start as the clock reads them: float would lose the frame time after hours.
    double mLastTime = 0.0;
    double mLastRealTime = 0.0;
    float mDtime = 0.0f;
    bool mRunningFlag = false;
};
