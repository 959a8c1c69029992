// The demo scene (assets/scenes/demo.json with the atlases the build draws): what it draws
// headless, and what a real window shows of it, pixel by pixel.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Renderer.h"
#include "sprites/SpriteFrameAniScript.h"

namespace {

struct Result {
    int code = -1;
    std::string output;
};

Result RunProgram(const std::string& arguments) {
    const std::string command = std::string(ROULETTE_BINARY) + " " + arguments + " 2>&1";
    Result r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buffer{};
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe))
        r.output.append(buffer.data(), n);
    const int status = pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string TempPath(const char* name) {
    const auto p = std::filesystem::temp_directory_path() / (std::string("roulette-demo-") + name);
    std::filesystem::remove_all(p);
    return p.string();
}

TEST(DemoSceneTest, HeadlessTheSpritesOfEachAtlasMaterialAreOneDrawCall) {
    LogCapture log;
    Engine engine;
    engine.AddService(std::make_unique<Renderer>());
    engine.LoadSceneNow("demo");
    engine.Run(2);
    const RenderFrame& frame = engine.GetService<Renderer>()->LastFrame();
    EXPECT_EQ(frame.draws.size(), 10u);
    // The far square alone, then the rest of the demo atlas, then the photo atlas.
    EXPECT_EQ(frame.DrawCalls(), 3u);
    EXPECT_EQ(frame.DrawnNodes().front(), "Back");
    EXPECT_EQ(log.Count(LogLevel::WARNING), 0u);
    EXPECT_EQ(log.Count(LogLevel::ERROR), 0u);
}

// Needs a display: the test command runs every test under xvfb-run.
TEST(DemoSceneTest, WindowShowsTheSpritesWhereTheSceneSaysAndTheAnimationsLastFrame) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    const std::string shot = TempPath("shot.png");
    const Result r =
        RunProgram("--scene demo --frames 30 --data-dir " + TempPath("data") + " --screenshot " + shot);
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
        frame3{74, 217, 38};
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
    };
    for (const Spot& s : spots) {
        const auto c = at(s.x, s.y);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(c[k], s.colour[k], 24)
                << s.what << " at (" << s.x << ", " << s.y << "): " << c[0] << "," << c[1] << "," << c[2];
    }
}

}  // namespace
