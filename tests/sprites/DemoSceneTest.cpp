// The demo scene (assets/scenes/demo.json with the atlases the build draws): what it draws
// headless, and what a real window shows of it, pixel by pixel.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextMesh.h"
#include "sprites/ButtonScript.h"
#include "sprites/SpriteDigitsScript.h"
#include "sprites/SpriteFrameAniScript.h"
#include "sprites/TextScript.h"
#include "support/ProgramRunner.h"
#include "support/TempFolder.h"

namespace {

TEST(DemoSceneTest, HeadlessTheSpritesOfEachAtlasMaterialAreOneDrawCall) {
    LogCapture log;
    Engine engine;
    engine.AddService(std::make_unique<Renderer>());
    engine.LoadSceneNow("demo");
    engine.Run(60);  // one second: the counter has arrived
    const RenderFrame& frame = engine.GetService<Renderer>()->LastFrame();
    // Ten sprites, four places of the counter, the button, the caption.
    EXPECT_EQ(frame.draws.size(), 16u);
    // The far square alone, then the rest of the demo atlas, then the photo atlas, then the
    // caption (nearest) with its font's glyphs.
    EXPECT_EQ(frame.DrawCalls(), 4u);
    EXPECT_EQ(frame.DrawnNodes().front(), "Back");
    EXPECT_EQ(frame.DrawnNodes().back().rfind("TextObj", 0), 0u);
    EXPECT_EQ(log.Count(LogLevel::WARNING), 0u);
    EXPECT_EQ(log.Count(LogLevel::ERROR), 0u);
}

TEST(DemoSceneTest, HeadlessTheCounterArrivesTheButtonFlashesAndTheCaptionWraps) {
    Engine engine;
    engine.AddService(std::make_unique<Renderer>());
    engine.LoadSceneNow("demo");
    engine.Run(60);
    const auto* credits = SpriteDigitsScript::Find("/Sprites/Credits");
    ASSERT_TRUE(credits);
    EXPECT_EQ(credits->Value(), 2024);
    EXPECT_FALSE(credits->IsAnimatingFlag());
    EXPECT_EQ(credits->NrOfVisibleDigits(), 4);

    const Node* button = engine.Find("/Sprites/SpinButton");
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->GetComponent<ButtonScript>());
    EXPECT_TRUE(button->GetComponent<SpriteFrameAniScript>()->IsPlaying());

    const auto* caption = engine.Find("/Sprites/Caption")->GetComponent<TextScript>();
    EXPECT_EQ(caption->TextLines(), 3);
    EXPECT_EQ(caption->WordWrappingRemainingTextPos(), -1);
    EXPECT_LE(caption->GetTextMesh()->Bounds().Size().x, caption->TextWidthMax);
}

// Needs a display: the test command runs every test under xvfb-run.
TEST(DemoSceneTest, WindowShowsTheSpritesWhereTheSceneSaysAndTheAnimationsLastFrame) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    const TempFolder folder("demo");
    const std::string shot = folder.File("shot.png");
    const ProgramResult r =
        RunProgram("--scene demo --frames 60 --data-dir " + folder.File("data") + " --screenshot " + shot);
    ASSERT_EQ(r.code, 0) << r.output;
    // Every asset of the scene is found and decoded: no line names one.
    EXPECT_EQ(r.output.find("demo/"), std::string::npos) << r.output;

    int w = 0, h = 0, n = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> pixels(stbi_load(shot.c_str(), &w, &h, &n, 3),
                                                           stbi_image_free);
    ASSERT_TRUE(pixels) << shot;
    ASSERT_EQ(w, 1280);
    ASSERT_EQ(h, 800);
    // The camera shows one world unit a pixel, the origin at the centre of the screen.
    auto at = [&](int x, int y) {
        const unsigned char* p = pixels.get() + ((399 - y) * w + (640 + x)) * 3;
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    struct Spot {
        const char* what;
        int x, y;
        std::array<int, 3> colour;
    };
    const std::array<int, 3> background{13, 13, 51}, red{219, 31, 31}, blue{41, 79, 219}, green{31, 179, 61},
        magenta{219, 41, 199}, cyan{31, 209, 219}, orange{255, 128, 0}, yellow{240, 199, 41},
        frame3{74, 217, 38}, digit0{217, 38, 38}, digit2{181, 217, 38}, digit4{38, 217, 110};
    const Spot spots[] = {
        {"the background", 0, 0, background},
        {"a red square", -400, 200, red},
        {"a green square held at 128x128", -150, 250, green},
        {"a blue square from its bottom-left corner", 32, 232, blue},
        {"nothing below that corner", -16, 190, background},
        {"the chip's disc", 200, 222, yellow},
        {"the chip's transparent corner", 171, 229, background},
        {"the nearer square in front of the farther", -384, -116, red},
        {"the farther square beside it", -420, -80, blue},
        {"the arrow's left half", -216, -100, magenta},
        {"the arrow's right half", -184, -100, cyan},
        {"the mirrored arrow's left half", -116, -100, cyan},
        {"the mirrored arrow's right half", -84, -100, magenta},
        {"the JPEG atlas's opaque half (linked atlas)", 34, -100, orange},
        {"its half made transparent by the alpha companion", 66, -100, background},
        {"the counter stopped on frame 3 after its 3 steps", 260, -45, frame3},
        // The credits counted up to 2024, right-aligned at x -150, each digit on its own colour.
        {"the credits' ones place: a 4", -171, -287, digit4},
        {"the credits' tens place: a 2", -195, -287, digit2},
        {"the credits' hundreds place: a 0", -219, -287, digit0},
        {"the credits' thousands place: a 2", -243, -287, digit2},
        {"the credits' hidden ten-thousands place", -258, -300, background},
        {"right of the credits' right edge", -146, -300, background},
    };
    auto near = [](const std::array<int, 3>& c, const std::array<int, 3>& want) {
        for (int k = 0; k < 3; ++k)
            if (std::abs(c[k] - want[k]) > 24) return false;
        return true;
    };
    for (const Spot& s : spots) {
        const auto c = at(s.x, s.y);
        EXPECT_TRUE(near(c, s.colour))
            << s.what << " at (" << s.x << ", " << s.y << "): " << c[0] << "," << c[1] << "," << c[2];
    }

    // The button flashes between its off and on pictures, never the disabled one.
    const std::array<int, 3> buttonOff{51, 102, 51}, buttonOn{140, 242, 115};
    const auto face = at(-36, -284);
    EXPECT_TRUE(near(face, buttonOff) || near(face, buttonOn)) << face[0] << "," << face[1] << "," << face[2];

    // The caption: yellowish glyphs from x 160 within its wrap width of 280, in three lines
    // hanging from y -230; nothing right of the wrap width or below the third line.
    auto glyph = [&](int x, int y) {
        const auto c = at(x, y);
        return c[0] > 120 && c[1] > 110 && c[0] - c[2] > 40;
    };
    auto rowHasGlyphs = [&](int y, int x0, int x1) {
        for (int x = x0; x < x1; ++x)
            if (glyph(x, y)) return true;
        return false;
    };
    int lines = 0;
    bool inLine = false;
    for (int y = -226; y > -360; --y) {
        const bool has = rowHasGlyphs(y, 156, 444);
        if (has && !inLine) ++lines;
        inLine = has;
        EXPECT_FALSE(rowHasGlyphs(y, 444, 560)) << "a glyph right of the wrap width in row " << y;
    }
    EXPECT_EQ(lines, 3);
    EXPECT_FALSE(rowHasGlyphs(-226, 156, 444)) << "a glyph above the caption's top";
}

}  // namespace
