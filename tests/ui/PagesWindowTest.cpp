// The pages scene in a real window at the reference size (1280 x 720: one world unit a pixel):
// xdotool taps the button on the first page, switches to the second page and back with the
// tabs, and drags the first page up; the demo component logs what happened and the screenshot
// shows the page where the drag left it.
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

int Shell(const std::string& command) {
    return std::system(command.c_str());
}

// Window pixels: (0, 0) at the top left; the world's origin at the centre, +y up.
std::string MoveTo(int x, int y) {
    return "timeout 30 xdotool search --sync --onlyvisible --name '^Roulette$' | head -n 1 | xargs -I{} "
           "xdotool mousemove --window {} " +
           std::to_string(x) + " " + std::to_string(y);
}

// Needs a display: the test command runs every test under xvfb-run.
TEST(PagesWindowTest, WindowTapSwitchAndDragAPage) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    if (Shell("command -v xdotool > /dev/null") != 0) GTEST_SKIP() << "no xdotool";
    const TempFolder folder("pages");
    const std::string shot = folder.File("shot.png");
    // Twelve seconds at 60 frames a second: long enough for the gestures below.
    RunningProgram game("--scene pages --window 1280x720 --frames 720 --data-dir " + folder.File("data") +
                        " --screenshot " + shot);
    ASSERT_TRUE(game.WaitForLine("scene 'pages' loaded"));
    // A quick tap on the button of page A (world (0, -250)).
    ASSERT_EQ(Shell("sleep 1 && " + MoveTo(640, 610)), 0);
    Shell("xdotool mousedown 1 && sleep 0.05 && xdotool mouseup 1 && sleep 0.3");
    // Tab B, then tab A (world (0, 310) and (-300, 310)), each with time for its slide.
    Shell(MoveTo(640, 50) + " && xdotool click 1 && sleep 1.2");
    Shell(MoveTo(340, 50) + " && xdotool click 1 && sleep 1.2");
    // A slow drag up by 300 pixels, held still before the release so that nothing glides.
    std::string drag = MoveTo(640, 560) + " && xdotool mousedown 1 && sleep 0.1";
    for (int i = 1; i <= 10; ++i)
        drag += " && " + MoveTo(640, 560 - 30 * i) + " && sleep 0.05";
    Shell(drag + " && sleep 0.4 && xdotool mouseup 1");
    const auto [code, output] = game.Finish();
    ASSERT_EQ(code, 0) << output;
    for (const char* line : {"info: page PageA shown\n", "info: button BTN_ON_PAGE pressed\n",
                             "info: button BTN_ON_PAGE released\n", "info: page PageB shown\n"})
        EXPECT_NE(output.find(line), std::string::npos) << line << output;
    // The drag of 300 pixels less its first step of 30, which only crossed the drag threshold,
    // with the gain of 1.3: about 350 units up.
    const size_t rest = output.rfind("info: page PageA rests at y=");
    ASSERT_NE(rest, std::string::npos) << output;
    const int y = std::atoi(output.c_str() + rest + std::string("info: page PageA rests at y=").size());
    EXPECT_GT(y, 300) << output;
    EXPECT_LT(y, 400) << output;

    int w = 0, h = 0, n = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> pixels(stbi_load(shot.c_str(), &w, &h, &n, 3),
                                                           stbi_image_free);
    ASSERT_TRUE(pixels) << shot;
    ASSERT_EQ(w, 1280);
    ASSERT_EQ(h, 720);
    const auto at = [&](float x, float wy) {
        const unsigned char* p =
            pixels.get() + ((359 - static_cast<int>(wy)) * w + (640 + static_cast<int>(x))) * 3;
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    const auto green = [](std::array<int, 3> p) { return p[1] > 100 && p[1] > p[0] + 40 && p[1] > p[2]; };
    // The button's left part, off its label: moved up with the page, gone from its old place.
    const auto moved = at(-110.0f, -250.0f + static_cast<float>(y));
    EXPECT_TRUE(green(moved)) << moved[0] << "," << moved[1] << "," << moved[2];
    const auto old = at(-110.0f, -250.0f);
    EXPECT_FALSE(green(old)) << old[0] << "," << old[1] << "," << old[2];
}

}  // namespace
