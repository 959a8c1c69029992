// The statistics scene in a real window at 1280 x 720 (one world unit a pixel): the bars of the
// demo history are as long as their percentages, and the wheel picture shows its pockets
// painted by how often their numbers came.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "support/ProgramRunner.h"
#include "support/TempFolder.h"

namespace {

using Rgb = std::array<int, 3>;
std::string Show(Rgb p) {
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
}

// Needs a display: the test command runs every test under xvfb-run.
TEST(StatisticsWindowTest, WindowShowsTheBarsAndThePaintedWheel) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    const TempFolder folder("statistics");
    const std::string shot = folder.File("shot.png");
    const auto [code, output] = RunProgram("--scene statistics --window 1280x720 --frames 30 --data-dir " +
                                           folder.File("data") + " --screenshot " + shot);
    ASSERT_EQ(code, 0) << output;
    EXPECT_EQ(output.find("statistics/"), std::string::npos) << output;
    int w = 0, h = 0, n = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> pixels(stbi_load(shot.c_str(), &w, &h, &n, 3),
                                                           stbi_image_free);
    ASSERT_TRUE(pixels) << shot;
    ASSERT_EQ(w, 1280);
    ASSERT_EQ(h, 720);
    // A world point (origin at the centre, +y up) as the pixel below it.
    const auto at = [&](double x, double y) {
        const int column = 640 + static_cast<int>(std::floor(x)), row = 359 - static_cast<int>(std::floor(y));
        const unsigned char* p = pixels.get() + (row * w + column) * 3;
        return Rgb{p[0], p[1], p[2]};
    };
    const auto isRed = [](Rgb p) { return p[0] > 150 && p[1] < 80 && p[2] < 80; };
    const auto isGold = [](Rgb p) { return p[0] > 150 && p[1] > 120 && p[2] < 130; };
    const auto isDark = [](Rgb p) { return p[0] < 40 && p[1] < 50 && p[2] < 40; };

    // The bars start at x = -59.5, 0.95 units a percent: red 48 % ends near -14, odd 66 % near 3.
    EXPECT_TRUE(isRed(at(-40, 250))) << Show(at(-40, 250));
    EXPECT_TRUE(isDark(at(-5, 250))) << Show(at(-5, 250));
    EXPECT_TRUE(isGold(at(-5, -86))) << Show(at(-5, -86));
    EXPECT_TRUE(isDark(at(20, -86))) << Show(at(20, -86));

    // The wheel is centred at (-400, 0); pocket i lies along 3 + i x 360/37 degrees.
    const auto pocket = [&](int i, double radius) {
        const double a = (3.0 + i * 360.0 / 37.0) * M_PI / 180.0;
        return at(-400 + radius * std::cos(a), radius * std::sin(a));
    };
    // 29 (pocket 16) came 5 times in 27 games: the whole bar, red at the hub, green at the rim.
    EXPECT_TRUE(isRed(pocket(16, 34))) << Show(pocket(16, 34));
    const Rgb rim = pocket(16, 100);
    EXPECT_TRUE(rim[1] > 200 && rim[0] < 150 && rim[2] < 60) << Show(rim);
    // 12 (pocket 13) never came: dark brown all along.
    for (double r : {40.0, 70.0, 100.0}) {
        const Rgb p = pocket(13, r);
        EXPECT_TRUE(p[0] > 35 && p[0] < 75 && p[1] > 12 && p[1] < 40 && p[2] < 15) << r << ": " << Show(p);
    }
    // 0 (pocket 9) came once: yellow half way, brown near the rim.
    const Rgb half = pocket(9, 70);
    EXPECT_TRUE(half[0] > 200 && half[1] > 200 && half[2] < 60) << Show(half);
    const Rgb out = pocket(9, 100);
    EXPECT_TRUE(out[0] < 75 && out[1] < 40) << Show(out);
}

}  // namespace
