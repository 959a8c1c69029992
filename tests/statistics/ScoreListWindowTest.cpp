// The scores scene in a real window at 1280 x 720 (one world unit a pixel): the board with the
// list of a few rounds has slid in from beyond the right edge and rests in the middle.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "support/ProgramRunner.h"
#include "support/TempFolder.h"

namespace {

// Needs a display: the test command runs every test under xvfb-run.
TEST(ScoreListWindowTest, WindowShowsTheListSlidIntoTheMiddle) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    const TempFolder folder("scores");
    const std::string shot = folder.File("shot.png");
    const auto [code, output] = RunProgram("--scene scores --window 1280x720 --frames 240 --data-dir " +
                                           folder.File("data") + " --screenshot " + shot);
    ASSERT_EQ(code, 0) << output;
    int w = 0, h = 0, n = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> pixels(stbi_load(shot.c_str(), &w, &h, &n, 3),
                                                           stbi_image_free);
    ASSERT_TRUE(pixels) << shot;
    ASSERT_EQ(w, 1280);
    ASSERT_EQ(h, 720);
    // The list's gold text: where it begins and ends from left to right over all its rows
    // (world units, origin at the centre).
    int left = 10000, right = -10000, rows = 0;
    for (int row = 0; row < h; ++row) {
        bool any = false;
        for (int column = 0; column < w; ++column) {
            const unsigned char* p = pixels.get() + (row * w + column) * 3;
            if (p[0] > 150 && p[1] > 110 && p[2] < 120) {
                left = std::min(left, column - 640);
                right = std::max(right, column - 640);
                any = true;
            }
        }
        rows += any;
    }
    // Ten entries under a title and a rule, some 480 units wide about the middle: it started
    // at x 1400, right of the window, and the slide and its spring have brought it here.
    EXPECT_GT(rows, 150);
    EXPECT_GT(left, -280);
    EXPECT_LT(left, -200);
    EXPECT_GT(right, 200);
    EXPECT_LT(right, 280);
}

}  // namespace
