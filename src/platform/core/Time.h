#pragma once
// The game's clocks. Everything that measures time reads them: waits, stopwatches, fades.
//
// A Clock holds the state; Time is the static face the components read. The engine owns one
// Clock and makes it the active one while it exists; in a window it advances by the real
// frame time, headless by exactly one virtual frame (1/60 s) each frame. Tests of code
// without an engine may make a Clock of their own, activate it and advance it by hand.
#include <cstdint>

#include "platform/core/ActiveStack.h"

class Clock {
public:
    Clock();
    ~Clock();
    Clock(const Clock&) = delete;
    Clock& operator=(const Clock&) = delete;

    // Makes this the clock that Time reads, until another is activated or this one goes; then
    // Time reads the newest activated clock still alive (a default clock when none is).
    void Activate();
    static Clock& Active();

    // One frame of `realSeconds` (the unscaled frame time): game time advances by it times
    // the time scale, capped at MaximumDeltaTime as a game engine does after a stall.
    void AdvanceFrame(double realSeconds);
    // Fixed steps: the engine enters each step and leaves it again.
    void BeginFixedStep();
    void EndFixedStep();
    // How many fixed steps are due after the last AdvanceFrame.
    int DueFixedSteps() const;

    double mGameTime = 0.0;           // scaled game seconds since start
    double mRealTime = 0.0;           // unscaled seconds since start
    double mFixedTime = 0.0;          // game time of the last fixed step
    float mDeltaTime = 0.0f;          // scaled duration of the current frame
    float mUnscaledDeltaTime = 0.0f;  // real duration of the current frame
    float mSmoothDeltaTime = 0.0f;    // low-pass of mDeltaTime
    float mTimeScale = 1.0f;          // game time per real time; 0 stops game time
    float mFixedDeltaTime = 0.02f;    // seconds per fixed step (the scene's fixed rate)
    float mMaximumDeltaTime = 1.0f / 3.0f;
    int64_t mFrameCount = 0;          // frames begun since start
    bool mInFixedStep = false;

private:
    ActiveStack<Clock>::Link mActiveLink{*this};
};

class Time {
public:
    // During a fixed step DeltaTime() is the fixed step, as game code expects in FixedUpdate.
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float SmoothDeltaTime();
    static float FixedDeltaTime();
    static void FixedDeltaTime(float seconds);
    static double GameTime();
    static double FixedTime();
    static double RealtimeSinceStartup();
    static float TimeScale();
    static void TimeScale(float scale);
    static int64_t FrameCount();
    static bool InFixedTimeStep();
};
