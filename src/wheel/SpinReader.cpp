/*
 * Decides when a spin is over, as a small state machine stepped by Look. READING can go to HELD,
 * TAKEN or GIVEN_UP, and HELD only to TAKEN.
 */
#include "wheel/SpinReader.h"

#include "platform/core/Time.h"
#include "wheel/BallScript.h"
#include "wheel/WheelScript.h"

namespace {
// The wait after a held number ends on the frame that reaches it, not one frame late by a
// rounding error of the clock.
constexpr double kTimeTolerance = 1e-9;
}  // namespace

void SpinReader::Begin(double now) {
    mState = State::READING;
    mNumber = -1;
    mLaunch = now;
    mSince = now;
    mReadAt = now;
}

void SpinReader::Begin() {
    Begin(Time::RealtimeSinceStartup());
}

SpinReader::State SpinReader::Look(bool wheelFinished, int32_t ballNumber, double now) {
    switch (mState) {
        case State::TAKEN:
        case State::GIVEN_UP:
            return mState;
        case State::HELD:
            // The number is refreshed on each look while held, so the one finally taken may differ
            // from the one that held.
            mNumber = ballNumber;
            if (!(now < mReadAt - kTimeTolerance)) mState = State::TAKEN;
            return mState;
        case State::READING:
            break;
    }
    // A stopped wheel is tested first and ends the spin without any holding time.
    if (wheelFinished) {
        mNumber = ballNumber;
        mState = State::TAKEN;
        return mState;
    }
    // A change restarts the holding time, and -1 never holds. A number first seen at 10 s is HELD
    // at a look at 12.5 s and taken at 16.5 s.
    if (ballNumber != mNumber) {
        mNumber = ballNumber;
        mSince = now;
    } else if (ballNumber >= 0 && now - mSince > HOLD_SECONDS) {
        mState = State::HELD;
        mReadAt = now + READ_AGAIN_SECONDS;
        return mState;
    }
    if (now - mLaunch > GIVE_UP_SECONDS) mState = State::GIVEN_UP;
    return mState;
}

SpinReader::State SpinReader::Look(const WheelScript& wheel, const BallScript& ball) {
    return Look(wheel.IsFinished(), ball.NewNumber(), Time::RealtimeSinceStartup());
}
