// The start scene hands over to the next one after its delay, on the game clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "support/TempFolder.h"

namespace {

// Runs StartSceneLoader in a headless engine against a temporary asset folder that holds one
// further scene. The asset root is global, so the fixture points it at the folder and puts the old
// one back at the end. StartScene writes the start scene as text for a given target and delay, and
// Frames then moves the virtual clock on. The engine is the last member, so it is destroyed before
// the folder it loads from.
class StartSceneLoaderTest : public ::testing::Test {
protected:
    StartSceneLoaderTest() : mPrevious(Application::AssetRoot()) {
        Application::AssetRoot(mAssets.Path().string());
        Write("scenes/next.json", R"({"nodes": [{"name": "Next"}]})");
    }
    ~StartSceneLoaderTest() override { Application::AssetRoot(mPrevious); }

    void Write(const std::string& name, const std::string& text) const {
        std::filesystem::create_directories((mAssets.Path() / name).parent_path());
        std::ofstream(mAssets.File(name), std::ios::binary) << text;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.RunFrame();
    }

    TempFolder mAssets{"start-scene"};
    std::string mPrevious;
    Engine engine{EngineConfig{.headless = true}};
};

std::string StartScene(const std::string& name, float delay) {
    return R"({"nodes": [{"name": "Loading"}, {"name": "Start", "components": [{"type": "StartSceneLoader",
        "StartSceneName": ")" +
           name + R"(", "LoadSceneDelay": )" + std::to_string(delay) +
           R"(, "EnableObjectForLoading": "/Loading"}]}]})";
}

TEST_F(StartSceneLoaderTest, LoadsTheNextSceneAfterItsDelay) {
    // Starts from a value other than NEVER_SLEEP, so the check below shows that loading the start
    // scene changes it.
    Application::SleepTimeout(30);
    engine.LoadSceneFromText("start", StartScene("next", 0.5f));
    EXPECT_FALSE(engine.Find("/Loading")->ActiveSelf());
    EXPECT_EQ(Application::SleepTimeout(), Application::NEVER_SLEEP);
    Frames(25);  // 0.42 s of the virtual clock
    EXPECT_EQ(engine.ActiveScene().Name(), "start");
    // 35 frames in all, about 0.58 s, are past the 0.5 s delay.
    Frames(10);
    EXPECT_EQ(engine.ActiveScene().Name(), "next");
    EXPECT_NE(engine.Find("/Next"), nullptr);
}

TEST_F(StartSceneLoaderTest, ASceneThatIsNotThereIsOneErrorAndTheStartSceneStays) {
    LogCapture log;
    engine.LoadSceneFromText("start", StartScene("nowhere", 0.0f));
    // Several frames go by, so a load tried again each frame would show as more than one error.
    Frames(5);
    EXPECT_EQ(engine.ActiveScene().Name(), "start");
    EXPECT_EQ(log.Count(LogLevel::ERROR), 1u);
    EXPECT_TRUE(log.Contains("no scene 'nowhere' to load", LogLevel::ERROR));
}

}  // namespace
