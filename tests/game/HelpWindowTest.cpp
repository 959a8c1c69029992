// The help scene in a real window at the reference size (1280 x 720, one world unit a pixel):
// the first page shows its backdrop, light text on it and both buttons.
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

TEST(HelpWindowTest, WindowShowsTheFirstPageReadably) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    const TempFolder folder("help");
    const std::string shot = folder.File("shot.png");
    const auto [code, output] = RunProgram("--scene help --window 1280x720 --frames 30 --data-dir " +
                                           folder.File("data") + " --screenshot " + shot);
    ASSERT_EQ(code, 0) << output;
    EXPECT_EQ(output.find("help/"), std::string::npos) << output;
    int w = 0, h = 0, n = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> pixels(stbi_load(shot.c_str(), &w, &h, &n, 3),
                                                           stbi_image_free);
    ASSERT_TRUE(pixels) << shot;
    ASSERT_EQ(w, 1280);
    ASSERT_EQ(h, 720);
    const auto brightness = [&](int x, int y) {
        const unsigned char* p = pixels.get() + (y * w + x) * 3;
        return (p[0] * 299 + p[1] * 587 + p[2] * 114) / 1000;
    };
    // Light text on the dark backdrop: in the body's band, some pixels are bright and most dark.
    int bright = 0, dark = 0;
    for (int y = 95; y < 430; ++y)
        for (int x = 40; x < 1200; ++x) {
            bright += brightness(x, y) > 180;
            dark += brightness(x, y) < 60;
        }
    EXPECT_GT(bright, 10000);
    EXPECT_GT(dark, 5 * bright);
    // Below the text only the backdrop, and the two buttons at the bottom corners, gold-edged.
    EXPECT_LT(brightness(640, 560), 60);
    const auto isGold = [&](int x, int y) {
        const unsigned char* p = pixels.get() + (y * w + x) * 3;
        return p[0] > 150 && p[1] > 120 && p[2] < 130;
    };
    EXPECT_TRUE(isGold(120, 656)) << "back button's edge";
    EXPECT_TRUE(isGold(1160, 656)) << "next button's edge";
}

}  // namespace
