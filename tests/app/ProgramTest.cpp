// The program as a player or a script starts it: options, exit codes, the first frames.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "ProgramRunner.h"

namespace {

TEST(ProgramTest, HeadlessRunEndsAfterItsFrames) {
    const std::string data = TempDir("headless");
    const ProgramResult r = RunProgram("--headless --frames 600 --data-dir " + data);
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_TRUE(std::filesystem::exists(data + "/settings.sqlite3"));
}

TEST(ProgramTest, WrongInputGivesOneLineAndCodeTwo) {
    struct Case {
        std::string arguments;
        const char* firstLine;
    };
    const std::string data = "--data-dir " + TempDir("errors") + " ";
    // A number too large for a double once ended the program with an uncaught exception.
    std::string huge = (std::filesystem::temp_directory_path() / "roulette-huge-XXXXXX").string();
    ASSERT_NE(mkdtemp(huge.data()), nullptr);
    std::filesystem::create_directories(huge + "/scenes");
    std::ofstream(huge + "/scenes/x.json") << "1e400\n";
    const Case cases[] = {
        {"--bogus", "roulette: unknown option '--bogus'"},
        {"--frames", "roulette: option --frames needs a value"},
        {"--frames ten", "roulette: option --frames: 'ten' is not a number of frames"},
        {"--seed -4", "roulette: option --seed: '-4' is not a whole number"},
        {"--scene ../x", "roulette: option --scene: '../x' is not a scene name"},
        {"--headless --scene nowhere", "roulette: scene 'scenes/nowhere.json': no such scene under"},
        {"--headless --assets " ROULETTE_FIXTURES " --scene broken",
         "roulette: scene 'scenes/broken.json': node /Table/Layout1: unknown component 'FieldScript'"},
        {"--headless --frames 1 --assets " + huge + " --scene x",
         "roulette: scene 'scenes/x.json': not valid JSON: number overflow parsing '1e400'"},
    };
    for (const Case& c : cases) {
        const ProgramResult r = RunProgram(data + c.arguments);
        EXPECT_EQ(r.code, 2) << c.arguments;
        EXPECT_EQ(r.output.rfind(c.firstLine, 0), 0u) << c.arguments << "\n" << r.output;
    }
    std::filesystem::remove_all(huge);
}

TEST(ProgramTest, HelpListsTheOptions) {
    const ProgramResult r = RunProgram("--help");
    EXPECT_EQ(r.code, 0);
    for (const char* option : {"--headless", "--frames", "--data-dir", "--seed", "--screenshot"})
        EXPECT_NE(r.output.find(option), std::string::npos) << option;
}

// Needs a display: test.sh runs every test under xvfb-run.
TEST(ProgramTest, WindowShowsTheTableGreen) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    const std::string data = TempDir("window");
    const std::string shot = data + "-shot.png";
    const ProgramResult r = RunProgram("--frames 10 --data-dir " + data + " --screenshot " + shot);
    ASSERT_EQ(r.code, 0) << r.output;
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(shot.c_str(), &w, &h, &n, 3);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 800);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{640, 400}, std::pair{1279, 799}}) {
        const unsigned char* p = pixels + (static_cast<size_t>(y) * w + x) * 3;
        EXPECT_NEAR(p[0], 5, 2);
        EXPECT_NEAR(p[1], 61, 2);
        EXPECT_NEAR(p[2], 31, 2);
    }
    stbi_image_free(pixels);
}

}  // namespace
