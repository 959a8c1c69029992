#pragma once
// The wheel scene loaded for spinning, headless, with the physics and nothing else, and its
// spins read as the round controller reads them (SpinReader). The spin runs (SpinRunner) and
// the audit's workers (Audit) spin through it, so both see the same spins for the same seed.
// A ball in no pocket when the number is taken, a ball out of the bowl and a spin given up are
// re-spins: the ball is launched again until a number is taken.
#include <cstdint>
#include <memory>
#include <string>

class Engine;
class BallScript;
class SpinObserverScript;
class WheelScript;

class SpinSession {
public:
    // What one spin came to. The measures are those of the launch that gave the number.
    struct Spin {
        int32_t number = -1;
        int64_t respins = 0;
        int64_t lostBalls = 0;         // re-spins: the ball left the bowl
        int64_t givenUp = 0;           // re-spins: the ball never came to rest
        int64_t fretTopRests = 0;      // re-spins: the ball lay on a fret's top
        double restSeconds = 0.0;      // launch to the ball's resting in its pocket
        double circlingSeconds = 0.0;  // launch to the first touch of the wheel
        double revolutions = 0.0;      // turns on the bowl before that touch
        int32_t diamondStrikes = 0;
        int32_t fretContacts = 0;
        double launchSpeed = 0.0;  // units/s
        double startAngle = 0.0;   // the wheel's, degrees
    };

    SpinSession();
    ~SpinSession();

    // Loads the scene; answers false with one line in `error` when it cannot be spun.
    bool Load(const std::string& sceneName, std::string* error);
    // Spins until a number is taken. `spin` names the spin in the re-spin notes on standard
    // error; `quiet` leaves them out.
    Spin Next(int64_t spin, bool quiet = false);

private:
    std::unique_ptr<Engine> mEngine;
    WheelScript* mWheel = nullptr;
    BallScript* mBall = nullptr;
    SpinObserverScript* mObserver = nullptr;
};
