// How a spin's number is taken, told without physics: what the wheel and the ball show, frame by
// frame at 60 frames a second from the launch at 0 s, and when and with which number the reader
// ends. The wheel's stop takes the number at once; a number held more than 2 s is read again
// 4 s later; a spin that never ends is given up after 300 s.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "wheel/SpinReader.h"

namespace {

using State = SpinReader::State;

constexpr double kFrame = 1.0 / 60.0;
constexpr double kHold = SpinReader::HOLD_SECONDS;
constexpr double kAgain = SpinReader::READ_AGAIN_SECONDS;

// From `from` seconds on (until the next step), the ball shows `number` and the wheel has
// stopped or not.
struct Step {
    double from;
    int32_t number;
    bool finished = false;
};

struct Case {
    const char* what;
    std::vector<Step> steps;
    State state;     // how the spin ends
    int32_t number;  // the number taken
    double endsAt;   // the time of the look that ended it
    double heldAt;   // the time of the look that found the number held; -1: never held
};

struct Ending {
    State state = State::READING;
    int32_t number = -1;
    double endsAt = -1.0;
    double heldAt = -1.0;
};

Ending Read(const std::vector<Step>& steps) {
    SpinReader reader;
    reader.Begin(0.0);
    Ending e;
    for (int frame = 0; frame <= 400 * 60 && !reader.Ended(); ++frame) {
        const double now = frame * kFrame;
        Step shown{0.0, -1, false};
        for (const Step& s : steps)
            if (s.from <= now + 1e-9) shown = s;
        const State state = reader.Look(shown.finished, shown.number, now);
        if (state == State::HELD && e.heldAt < 0.0) e.heldAt = now;
        e.endsAt = now;
    }
    e.state = reader.GetState();
    e.number = reader.Number();
    return e;
}

// The frame after `t`: a look exactly `kHold` after the number came is not yet "more than".
constexpr double After(double t) {
    return t + kFrame;
}

TEST(SpinReaderTest, TakesTheNumberAsTheRoundControllerDoes) {
    const std::vector<Case> cases = {
        {"the wheel stops with the ball in a pocket: taken at once",
         {{10.0, 17}, {11.0, 17, true}},
         State::TAKEN,
         17,
         11.0,
         -1.0},
        {"the wheel stops with the ball in no pocket: a re-spin",
         {{10.0, 17}, {10.5, -1}, {11.0, -1, true}},
         State::TAKEN,
         -1,
         11.0,
         -1.0},
        {"a number held more than 2 s is read again 4 s later",
         {{10.0, 5}},
         State::TAKEN,
         5,
         After(10.0 + kHold) + kAgain,
         After(10.0 + kHold)},
        {"a number that changes starts the hold again",
         {{10.0, 5}, {11.5, 8}},
         State::TAKEN,
         8,
         After(11.5 + kHold) + kAgain,
         After(11.5 + kHold)},
        {"the number read again wins over the one that held",
         {{10.0, 5}, {14.0, 6}},
         State::TAKEN,
         6,
         After(10.0 + kHold) + kAgain,
         After(10.0 + kHold)},
        {"a ball out of its pocket when read again: a re-spin",
         {{10.0, 5}, {14.0, -1}},
         State::TAKEN,
         -1,
         After(10.0 + kHold) + kAgain,
         After(10.0 + kHold)},
        {"the wheel stopping during the wait does not cut it short",
         {{10.0, 5}, {13.0, 5, true}},
         State::TAKEN,
         5,
         After(10.0 + kHold) + kAgain,
         After(10.0 + kHold)},
        {"no pocket held is no number held; given up after 300 s",
         {{0.0, -1}},
         State::GIVEN_UP,
         -1,
         After(SpinReader::GIVE_UP_SECONDS),
         -1.0},
        {"a ball that never settles is given up",
         {{10.0, 3}, {11.0, -1}, {12.0, 3}, {13.0, -1}, {14.0, 3}, {15.0, -1}},
         State::GIVEN_UP,
         -1,
         After(SpinReader::GIVE_UP_SECONDS),
         -1.0},
    };
    for (const Case& c : cases) {
        const Ending e = Read(c.steps);
        EXPECT_EQ(e.state, c.state) << c.what;
        EXPECT_EQ(e.number, c.number) << c.what;
        EXPECT_NEAR(e.endsAt, c.endsAt, 1e-6) << c.what;
        EXPECT_NEAR(e.heldAt, c.heldAt, 1e-6) << c.what;
    }
}

TEST(SpinReaderTest, AnEndedSpinKeepsItsAnswerUntilTheNextLaunch) {
    SpinReader reader;
    EXPECT_EQ(reader.Number(), -1);
    reader.Begin(100.0);
    EXPECT_EQ(reader.Look(false, 12, 100.5), State::READING);
    EXPECT_EQ(reader.Number(), -1);  // nothing taken yet
    EXPECT_EQ(reader.Look(true, 12, 101.0), State::TAKEN);
    // Later looks change nothing: not the ball leaving, not a give-up time long passed.
    EXPECT_EQ(reader.Look(false, -1, 900.0), State::TAKEN);
    EXPECT_EQ(reader.Number(), 12);
    // The next launch reads afresh, its give-up counted from its own start.
    reader.Begin(1000.0);
    EXPECT_FALSE(reader.Ended());
    EXPECT_EQ(reader.Number(), -1);
    EXPECT_EQ(reader.Look(false, 4, 1000.0 + SpinReader::GIVE_UP_SECONDS - 1.0), State::READING);
}

}  // namespace
