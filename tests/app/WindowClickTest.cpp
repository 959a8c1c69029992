// A real click in a real window: xdotool presses the mouse over a button of the buttons scene,
// SDL reports it, the engine's pointer events reach the button through a ray cast, and the
// button's message reaches the trace that writes it to the log.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "support/ProgramRunner.h"
#include "support/TempFolder.h"

namespace {

TEST(WindowClickTest, ClickAndLongHoldReachTheButton) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    if (RunCommand("command -v xdotool > /dev/null") != 0) GTEST_SKIP() << "no xdotool";
    // Five seconds at 60 frames a second: long enough for the clicks below.
    const TempFolder folder("click");
    RunningProgram game("--scene buttons --frames 300 --data-dir " + folder.File("data"));
    // The button fills the middle of the 1280 x 800 window. Clicks reach only a mapped window.
    const std::string at =
        "timeout 30 xdotool search --sync --onlyvisible --name '^Roulette$' | head -n 1 | xargs -I{} xdotool "
        "mousemove "
        "--window {} 640 400";
    ASSERT_TRUE(game.WaitForLine("scene 'buttons' loaded"));
    ASSERT_EQ(RunCommand("sleep 1 && " + at), 0);
    RunCommand("xdotool mousedown 1 && sleep 0.3 && xdotool mouseup 1 && sleep 0.3");
    // Held for more than the button's held time of one second.
    RunCommand("xdotool mousedown 1 && sleep 1.5 && xdotool mouseup 1");
    const ProgramResult r = game.Finish();
    ASSERT_EQ(r.code, 0) << r.output;
    const std::string expected =
        "info: button BTN_START pressed\n"
        "info: button BTN_START released\n"
        "info: button BTN_START pressed\n"
        "info: button BTN_START held\n"
        "info: button BTN_START released\n";
    EXPECT_NE(r.output.find(expected), std::string::npos) << r.output;
}

// A click on a number of the table: the field under the pointer sends "OnFieldPressed" up its
// parents to the scene's player, which lights it and writes it to the log.
TEST(WindowClickTest, AClickOnTheTableReachesTheField) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    if (RunCommand("command -v xdotool > /dev/null") != 0) GTEST_SKIP() << "no xdotool";
    const TempFolder folder("click");
    // Escape ends the run once the click is done; the frames only bound it.
    RunningProgram game("--scene table --window 1280x720 --frames 3600 --data-dir " + folder.File("data"));
    // Number 17 is centred at world (-285.5 + 5 * 53, 120 + 68): pixel (620, 172) of the window.
    const std::string at =
        "timeout 30 xdotool search --sync --onlyvisible --name '^Roulette$' | head -n 1 | xargs -I{} xdotool "
        "mousemove "
        "--window {} 620 172";
    // The scene loads after the window shows: the click waits for it.
    ASSERT_TRUE(game.WaitForLine("scene 'table' loaded"));
    ASSERT_EQ(RunCommand("sleep 1 && " + at), 0);
    RunCommand(
        "xdotool mousedown 1 && sleep 0.2 && xdotool mouseup 1 && sleep 0.5 && xdotool search --onlyvisible "
        "--name '^Roulette$' | head -n 1 | xargs -I{} xdotool key --window {} Escape");
    const ProgramResult r = game.Finish();
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("info: field BFIELD_17 pressed\n"), std::string::npos) << r.output;
}

// A chip pulled out of the chip button of 10 and dragged onto the border of 17 and 20 lies
// there as a split. The finger holds a chip 110 units below it.
TEST(WindowClickTest, AChipDraggedOntoABorderIsASplit) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    if (RunCommand("command -v xdotool > /dev/null") != 0) GTEST_SKIP() << "no xdotool";
    const TempFolder folder("drag");
    RunningProgram game("--scene table --window 1280x720 --frames 3600 --data-dir " + folder.File("data"));
    // The button of 10 is at world (-260, -262), pixel (380, 622); the border of 17 and 20 at
    // world (6, 188), so the finger goes to world (6, 78), pixel (646, 282).
    const std::string window =
        "timeout 30 xdotool search --sync --onlyvisible --name '^Roulette$' | head -n 1";
    ASSERT_TRUE(game.WaitForLine("scene 'table' loaded"));
    ASSERT_EQ(RunCommand("sleep 1 && " + window + " | xargs -I{} xdotool mousemove --window {} 380 622"), 0);
    std::string drag = "xdotool mousedown 1 && sleep 0.2";
    for (int i = 1; i <= 10; ++i)
        drag += " && " + window + " | xargs -I{} xdotool mousemove --window {} " +
                std::to_string(380 + (646 - 380) * i / 10) + " " +
                std::to_string(622 + (282 - 622) * i / 10) + " && sleep 0.05";
    RunCommand(drag + " && sleep 0.3 && xdotool mouseup 1 && sleep 1 && " + window +
               " | xargs -I{} xdotool key --window {} Escape");
    const ProgramResult r = game.Finish();
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("info: chip 10 on BFIELD_17 BFIELD_20\n"), std::string::npos) << r.output;
}

// A whole round in the game's window, as a player plays it: a chip pulled out of the real chip
// button of 10 and dragged onto the border of 17 and 20, the spin button, the wheel, and the
// round booked: a split pays 180 on 17 or 20 and nothing else.
TEST(WindowClickTest, ASplitLaidWithTheChipButtonsIsSpunAndBooked) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    if (RunCommand("command -v xdotool > /dev/null") != 0) GTEST_SKIP() << "no xdotool";
    const TempFolder folder("round");
    RunningProgram game("--scene game --window 1280x720 --frames 9000 --seed 5 --data-dir " +
                        folder.File("data"));
    // The chip button of 10 is at world (-260, -250), pixel (380, 610); the border of 17 and 20 at
    // world (6, 188), so the finger goes to world (6, 78), pixel (646, 282). The spin button
    // stands alone at world (462, -250), pixel (1102, 610), once the chip has lain a second.
    const std::string window =
        "timeout 30 xdotool search --sync --onlyvisible --name '^Roulette$' | head -n 1";
    // The window shows before the game scene has loaded; the game says when it has.
    ASSERT_TRUE(game.WaitForLine("game: credits "));
    ASSERT_EQ(RunCommand("sleep 1.5 && " + window + " | xargs -I{} xdotool mousemove --window {} 380 610"),
              0);
    // The press is held a while before the finger moves, so that a slow frame (a busy machine)
    // still sees it on the button; the spin button is pressed until it takes (a second press of a
    // lit spin button does nothing).
    std::string drag = "xdotool mousedown 1 && sleep 0.6";
    for (int i = 1; i <= 10; ++i)
        drag += " && " + window + " | xargs -I{} xdotool mousemove --window {} " +
                std::to_string(380 + (646 - 380) * i / 10) + " " +
                std::to_string(610 + (282 - 610) * i / 10) + " && sleep 0.08";
    std::string spin;
    for (int i = 0; i < 4; ++i)
        spin += " && sleep 1.5 && " + window + " | xargs -I{} xdotool mousemove --window {} 1102 610 click 1";
    RunCommand(drag + " && sleep 0.5 && xdotool mouseup 1" + spin);
    const bool booked = game.WaitForLine("round: number ");
    RunCommand(window + " | xargs -I{} xdotool key --window {} Escape");
    const ProgramResult r = game.Finish();
    ASSERT_TRUE(booked) << r.output;
    ASSERT_EQ(r.code, 0) << r.output;
    const size_t at = r.output.find("round: number ");
    int number = -1, bet = -1, won = -1;
    long long credits = -1;
    ASSERT_EQ(std::sscanf(r.output.c_str() + at, "round: number %d, bet %d, won %d, credits %lld", &number,
                          &bet, &won, &credits),
              4)
        << r.output;
    EXPECT_EQ(bet, 10);
    EXPECT_EQ(won, number == 17 || number == 20 ? 180 : 0) << number;
    EXPECT_EQ(credits, 10000 - 10 + won);
}

// The movie between rounds plays over the whole window (the game's title on green) until a click
// ends it, well before its four seconds are over; the table shows after it.
TEST(WindowClickTest, TheMoviePlaysFullScreenUntilAClick) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    if (RunCommand("command -v xdotool > /dev/null && command -v import > /dev/null") != 0)
        GTEST_SKIP() << "no xdotool or ImageMagick";
    const TempFolder folder("movie");
    const std::string shot = folder.File("movie.png");
    RunningProgram game("--scene movie --window 1280x720 --frames 3600 --data-dir " + folder.File("data"));
    const std::string window =
        "timeout 30 xdotool search --sync --onlyvisible --name '^Roulette$' | head -n 1";
    ASSERT_TRUE(game.WaitForLine("scene 'movie' loaded"));
    ASSERT_EQ(RunCommand(window + " > /dev/null && sleep 1 && " + window +
                         " | xargs -I{} import -window {} " + shot),
              0);
    RunCommand(window +
               " | xargs -I{} xdotool mousemove --window {} 640 360 && xdotool click 1 && sleep 1 && " +
               window + " | xargs -I{} xdotool key --window {} Escape");
    const ProgramResult r = game.Finish();
    ASSERT_EQ(r.code, 0) << r.output;
    // The click ended the movie: its stop comes long before the four seconds it lasts.
    const size_t stop = r.output.find("info: movie stopped at ");
    ASSERT_NE(stop, std::string::npos) << r.output;
    EXPECT_LT(std::stod(r.output.substr(stop + 23)), 4.0) << r.output;
    // During the play the window is the movie's green to its corners.
    int w = 0, h = 0, n = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> pixels(stbi_load(shot.c_str(), &w, &h, &n, 3),
                                                           stbi_image_free);
    ASSERT_TRUE(pixels) << shot;
    for (const auto& [x, y] : {std::pair{20, 20}, std::pair{1260, 700}, std::pair{640, 100}}) {
        const unsigned char* p = pixels.get() + (static_cast<size_t>(y) * w + x) * 3;
        EXPECT_NEAR(p[0], 11, 12) << x << "," << y;
        EXPECT_NEAR(p[1], 102, 12) << x << "," << y;
        EXPECT_NEAR(p[2], 35, 12) << x << "," << y;
    }
}

}  // namespace
