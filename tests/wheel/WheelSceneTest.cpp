// The wheel scene through the physics: a launched ball runs round the bowl, drops onto the
// turning wheel, comes to rest in a pocket and reports that pocket's number, as the round
// controller reads it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>

#include "WheelTestSupport.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "wheel/BallScript.h"
#include "wheel/SpinObserverScript.h"
#include "wheel/SpinReader.h"
#include "wheel/WheelCollidersScript.h"
#include "wheel/WheelScript.h"

namespace {

class WheelSceneTest : public ::testing::Test {
protected:
    WheelSceneTest() : mPreviousSeed(Application::FixedSeed()) {
        Application::FixedSeed(20240611);
        engine.AddService(std::make_unique<PhysicsWorld>());
        engine.LoadSceneNow("spins");
        wheel = engine.Find("Wheel")->GetComponent<WheelScript>();
        ball = engine.Find("Ball")->GetComponent<BallScript>();
        observer = ball->GetNode().AddComponent<SpinObserverScript>();
        observer->Wheel = wheel->GetComponent<Rigidbody>();
        observer->MaxRadius = 280.0f;
        observer->MaxZ = 20.0f;
        engine.RunFrame();
    }
    ~WheelSceneTest() override { Application::FixedSeed(mPreviousSeed); }

    // One spin, its number taken as the round controller takes it.
    int32_t Spin() {
        wheel->Init();
        ball->Init();
        observer->Begin();
        SpinReader reader;
        reader.Begin();
        while (!reader.Ended()) {
            reader.Look(*wheel, *ball);
            if (!reader.Ended()) engine.RunFrame();
        }
        return reader.Number();
    }

    // The pocket under the ball, from where it lies on the wheel.
    int32_t PocketUnderBall() const {
        const Node& wheelNode = wheel->GetNode();
        const glm::vec3 p = wheelNode.InverseTransformPoint(ball->GetNode().Position());
        const float angle = glm::degrees(std::atan2(p.y, p.x));
        int nearest = 0;
        for (int k = 1; k < 37; ++k)
            if (std::abs(std::remainder(angle - WheelCollidersScript::PocketAngle(k), 360.0f)) <
                std::abs(std::remainder(angle - WheelCollidersScript::PocketAngle(nearest), 360.0f)))
                nearest = k;
        return WheelCollidersScript::WheelNumbers()[nearest];
    }

    LogCapture log;
    Engine engine;
    WheelScript* wheel = nullptr;
    BallScript* ball = nullptr;
    SpinObserverScript* observer = nullptr;

private:
    std::optional<uint64_t> mPreviousSeed;
};

TEST_F(WheelSceneTest, TheSceneLoadsWithoutComplaint) {
    EXPECT_EQ(log.Count(LogLevel::WARNING), 0u);
    EXPECT_EQ(log.Count(LogLevel::ERROR), 0u);
    // 148 pocket boxes and 8 obstacles were built.
    EXPECT_EQ(engine.Find("WheelColliders")->ChildCount(), 148u);
    EXPECT_EQ(engine.Find("Obstacles")->ChildCount(), 8u);
}

TEST_F(WheelSceneTest, ALaunchedBallComesToRestInAPocketAndReportsItsNumber) {
    const int32_t number = Spin();
    ASSERT_GE(number, 0);
    EXPECT_EQ(number, PocketUnderBall());
    // It went round the bowl before it dropped, and stayed in the bowl.
    EXPECT_GE(observer->TrackRevolutions(), 4.0);
    EXPECT_FALSE(observer->LeftBowl());
    // At rest: it moves with the wheel.
    const Rigidbody* body = ball->GetComponent<Rigidbody>();
    const glm::vec3 relative =
        body->Velocity() - wheel->GetComponent<Rigidbody>()->GetPointVelocity(body->Position());
    EXPECT_LT(glm::length(relative), SpinObserverScript::REST_SPEED);
}

// The scene as it loads: the ball settles on the track under gravity before any launch. That
// first contact must not sound; the first launch's run on the track does.
TEST(WheelSceneSoundTest, NothingSoundsBeforeTheFirstLaunch) {
    wheeltest::WheelTest t;
    t.LoadWheelScene();
    SoundsScript* sounds = t.MakeSounds();
    t.Seconds(3.0);
    // The manager makes a sound's source when the sound first plays: none was ever started.
    EXPECT_EQ(sounds->GetNode().GetComponent<AudioSource>(), nullptr);
    EXPECT_FALSE(SoundsScript::IsPlaying());

    t.wheel->GetComponent<WheelScript>()->Init();
    t.ballScript->Init();
    bool running = false;
    for (int frame = 0; frame < 120 && !running; ++frame) {
        t.Frames(1);
        for (const char* run : {"Lauf1", "Lauf2", "Lauf3", "Lauf4"})
            running = running || SoundsScript::IsPlaying(run);
    }
    EXPECT_TRUE(running);
}

}  // namespace
