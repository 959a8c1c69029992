// The displays scene in a real window at the reference size (1280 x 720: one world unit a
// pixel): the strip shows its history in the numbers' colours, place 0 first, and the round
// timer runs with its segments lit.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/ProgramRunner.h"
#include "support/Screenshot.h"
#include "support/TempFolder.h"

namespace {

// Needs a display: the test command runs every test under xvfb-run.
TEST(LastNumbersWindowTest, WindowShowsTheStripAndTheRunningTimer) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    const TempFolder folder("displays");
    const std::string shot = folder.File("shot.png");
    // Half a second: the timer of 18 s has all its segments, the strip its first history.
    const auto [code, output] = RunProgram("--scene displays --window 1280x720 --frames 30 --data-dir " +
                                           folder.File("data") + " --screenshot " + shot);
    ASSERT_EQ(code, 0) << output;
    EXPECT_EQ(output.find("displays/"), std::string::npos) << output;
    const Screenshot picture(shot);
    ASSERT_TRUE(picture.Loaded()) << shot;
    ASSERT_EQ(picture.Width(), 1280);
    ASSERT_EQ(picture.Height(), 720);
    // A world point (origin at the centre, +y up) as the pixel below it.
    const auto at = [&](float x, float y) { return picture.World(x, y); };
    enum Look { RED, BLACK, GREEN };
    const auto looks = [](std::array<int, 3> p, Look look) {
        switch (look) {
            case RED:
                return p[0] > 120 && p[0] > 2 * p[1] && p[0] > 2 * p[2];
            case BLACK:
                return p[0] < 60 && p[1] < 60 && p[2] < 60;
            case GREEN:
                return p[1] > 100 && p[1] > p[0] + 40 && p[1] > p[2];
        }
        return false;
    };
    // The scene's history, newest first: 0, 32, 15, 19, 4, 21, 2, 25, 17, 34 on places 30 units
    // apart from x = -135 (y 60); a point near a plate's lower left corner is off its digits.
    const Look places[10] = {GREEN, RED, BLACK, RED, BLACK, RED, BLACK, RED, BLACK, RED};
    for (int i = 0; i < 10; ++i) {
        const auto p = at(-135.0f + 30.0f * i - 8.0f, 60.0f - 11.0f);
        EXPECT_TRUE(looks(p, places[i])) << "place " << i << ": " << p[0] << "," << p[1] << "," << p[2];
    }
    // Every segment of the timer (y -40, x = -68 ... 68) is lit, and dark between them.
    for (int i = 0; i < 18; ++i) {
        const auto p = at(-68.0f + 8.0f * i, -40.0f);
        EXPECT_TRUE(p[1] > 200 && p[1] > p[2] + 30)
            << "segment " << i << ": " << p[0] << "," << p[1] << "," << p[2];
        const auto gap = at(-68.0f + 8.0f * i + 4.0f, -40.0f);
        EXPECT_LT(gap[1], 90) << "between segments " << i << " and " << i + 1;
    }
}

}  // namespace
