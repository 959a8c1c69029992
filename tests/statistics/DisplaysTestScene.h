#pragma once
// A headless engine on the virtual clock (1/60 s a frame) with the headless renderer, for the
// displays' tests: scenes are given as text and use the displays' templates and atlas.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Renderer.h"

class DisplaysTestScene : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    DisplaysTestScene() {
        Application::ScreenSize(1280, 720);
        engine.AddService(std::make_unique<Renderer>());
    }

    // A scene of the given root nodes (JSON objects, comma separated).
    void Load(const std::string& nodes) {
        engine.LoadSceneFromText("displays_test", "{\"nodes\": [" + nodes + "]}");
        engine.RunFrame();
    }
    void RunSeconds(double seconds) {
        const double end = Time::GameTime() + seconds;
        while (Time::GameTime() < end - 1e-6)
            engine.RunFrame();
    }
    void ExpectCleanLog() {
        EXPECT_EQ(log.Count(LogLevel::WARNING), 0u);
        EXPECT_EQ(log.Count(LogLevel::ERROR), 0u);
    }

    LogCapture log;
    Engine engine;
};
