// The table scene in a real window at the reference size of its camera (1280 x 720: one world
// unit a pixel): the cells show their colours where the table layout puts the fields.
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
TEST(TableWindowTest, WindowShowsTheCellsInTheirColours) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    const TempFolder folder("table");
    const std::string shot = folder.File("shot.png");
    const auto [code, output] = RunProgram("--scene table --window 1280x720 --frames 30 --data-dir " +
                                           folder.File("data") + " --screenshot " + shot);
    ASSERT_EQ(code, 0) << output;
    // Every asset of the scene is found and decoded: no line names one.
    EXPECT_EQ(output.find("table/"), std::string::npos) << output;
    const Screenshot picture(shot);
    ASSERT_TRUE(picture.Loaded()) << shot;
    ASSERT_EQ(picture.Width(), 1280);
    ASSERT_EQ(picture.Height(), 720);
    // A world point (origin at the centre, +y up) as the pixel below it.
    const auto at = [&](float x, float y) { return picture.World(x, y); };
    // Number 1's cell is centred at (-285.5, 120), 53 x 68; a point in a corner of a cell is off
    // its digits.
    const auto cell = [&](int number) {
        const int c = (number - 1) / 3, r = (number - 1) % 3;
        return at(-285.5f + 53.0f * c - 17.0f, 120.0f + 68.0f * r - 24.0f);
    };
    const auto isRed = [](std::array<int, 3> p) { return p[0] > 120 && p[0] > 2 * p[1] && p[0] > 2 * p[2]; };
    const auto isBlack = [](std::array<int, 3> p) { return p[0] < 60 && p[1] < 60 && p[2] < 60; };
    const auto isGreen = [](std::array<int, 3> p) { return p[1] > p[0] + 20 && p[1] > p[2]; };
    for (int number : {1, 3, 5, 12, 19, 36}) {
        const auto p = cell(number);
        EXPECT_TRUE(isRed(p)) << number << ": " << p[0] << "," << p[1] << "," << p[2];
    }
    for (int number : {2, 4, 10, 11, 29, 35}) {
        const auto p = cell(number);
        EXPECT_TRUE(isBlack(p)) << number << ": " << p[0] << "," << p[1] << "," << p[2];
    }
    const auto zero = at(-285.5f - 59.0f, 120.0f + 68.0f - 40.0f);
    EXPECT_TRUE(isGreen(zero)) << zero[0] << "," << zero[1] << "," << zero[2];
    const auto felt = at(0.0f, -300.0f);
    EXPECT_TRUE(isGreen(felt)) << felt[0] << "," << felt[1] << "," << felt[2];
}

}  // namespace
