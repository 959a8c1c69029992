#pragma once
// How a spin's number is taken: the one reading that the round controller, the headless spin
// runs, the tests and the benchmarks share. Begin it at the launch and show it the wheel and the
// ball once a frame; it answers when the spin has ended and with which number.
//
//   - The wheel has stopped: the ball's number now is taken.
//   - The ball has shown the same pocket for more than HOLD_SECONDS: the number is read again
//     READ_AGAIN_SECONDS later and that reading is taken, whatever the wheel does meanwhile.
//   - Neither after GIVE_UP_SECONDS: the spin is given up.
//
// A taken number of -1 (a ball in no pocket) and a spin given up both mean the ball is launched
// again. Times are seconds of one clock, the real one (RealtimeSinceStartup, the virtual clock
// of a headless run); the reader keeps no reference to wheel or ball between frames.
#include <cstdint>

class BallScript;
class WheelScript;

class SpinReader {
public:
    static constexpr double HOLD_SECONDS = 2.0;
    static constexpr double READ_AGAIN_SECONDS = 4.0;
    static constexpr double GIVE_UP_SECONDS = 300.0;

    enum class State {
        READING,   // watching the ball's number
        HELD,      // the number has held; waiting to read it again
        TAKEN,     // ended: Number() is the spin's number (-1: no pocket)
        GIVEN_UP,  // ended without a number
    };

    // A new launch at `now`.
    void Begin(double now);
    void Begin();

    // One look a frame: whether the wheel counts as stopped, the ball's number (-1 for none)
    // and the time now. Once ended, the answer no longer changes until the next Begin.
    State Look(bool wheelFinished, int32_t ballNumber, double now);
    State Look(const WheelScript& wheel, const BallScript& ball);

    State GetState() const { return mState; }
    bool Ended() const { return mState == State::TAKEN || mState == State::GIVEN_UP; }
    // The number taken; -1 before that, for a ball in no pocket and for a spin given up.
    int32_t Number() const { return mState == State::TAKEN ? mNumber : -1; }

private:
    State mState = State::READING;
    int32_t mNumber = -1;  // the ball's number at the last look
    double mLaunch = 0.0;  // when the spin began
    double mSince = 0.0;   // when the ball's number last changed
    double mReadAt = 0.0;  // HELD: when to read the number again
};
