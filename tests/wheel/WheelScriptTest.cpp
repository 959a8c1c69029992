// The wheel: the launch, the moment it counts as stopped, the background music fading as it
// slows, and the turret's frame following its angle.
#include <gtest/gtest.h>

#include <cmath>

#include "WheelTestSupport.h"
#include "sprites/SpriteScript.h"

namespace {

using wheeltest::WheelTest;

class WheelScriptTest : public ::testing::Test, public WheelTest {
protected:
    WheelScriptTest() {
        MakeWheel();
        MakeSounds();
        script = wheel->GetComponent<WheelScript>();
        body = wheel->GetComponent<Rigidbody>();
        Frames(1);
    }

    float Spin() const { return body->AngularVelocity().z; }

    WheelScript* script = nullptr;
    Rigidbody* body = nullptr;
};

TEST(WheelTurretTest, TheFrameCountsDownFrom79At0DegreesIn4Point5DegreeSteps) {
    struct Case {
        float degrees;
        int frame;
    };
    for (const Case c : {Case{0.0f, 79}, Case{4.4f, 79}, Case{4.5f, 78}, Case{90.0f, 59}, Case{180.0f, 39},
                         Case{355.5f, 0}, Case{359.0f, 0}, Case{359.99f, 0}})
        EXPECT_EQ(WheelScript::TurretFrame(c.degrees), c.frame) << c.degrees;
}

TEST_F(WheelScriptTest, TheTurretSpriteFollowsTheWheelsAngleEveryStep) {
    auto* turret = scene->CreateNode("Drehkreuz")->AddComponent<SpriteScript>();
    // 80 frames in a grid of 10 by 8.
    turret->Xframes = 10;
    turret->Yframes = 8;
    turret->NrOfFrames = WheelScript::NR_OF_TURRET_FRAMES;
    script->Drehkreuz = turret;
    body->Rotation(EulerToQuat({0, 0, 100.0f}));
    Frames(1);
    EXPECT_EQ(turret->FrameNr, 79 - 22);
    body->Rotation(EulerToQuat({0, 0, 0.0f}));
    Frames(1);
    EXPECT_EQ(turret->FrameNr, 79);
    // Turning on its own, the frame moves with it.
    script->Init();
    Frames(30);
    const float z = QuatToEuler(body->Rotation()).z;
    Frames(1);
    EXPECT_EQ(turret->FrameNr, WheelScript::TurretFrame(z));
}

TEST_F(WheelScriptTest, ALaunchTurnsTheWheelAt2Point5To3RadiansASecondAgainstTheBall) {
    EXPECT_TRUE(script->IsFinished());
    for (int i = 0; i < 20; ++i) {
        script->Init();
        EXPECT_FALSE(script->IsFinished());
        EXPECT_LE(Spin(), -2.5f);
        EXPECT_GE(Spin(), -3.0f);
        // About the axis alone, from a start angle the launch chose.
        EXPECT_NEAR(body->AngularVelocity().x, 0.0f, 1e-6f);
        EXPECT_NEAR(body->AngularVelocity().y, 0.0f, 1e-6f);
        EXPECT_EQ(body->Velocity(), glm::vec3(0.0f));
    }
}

TEST_F(WheelScriptTest, TheDebugLogTellsTheStartAngleAndTheSpin) {
    const wheeltest::DebugLogOn debugLog;
    log.Clear();
    script->Init();
    EXPECT_TRUE(log.Contains("WheelRot: ", LogLevel::INFO));
    EXPECT_TRUE(log.Contains("WheelTorque: -2.", LogLevel::INFO));
}

TEST_F(WheelScriptTest, TheStartAngleCoversTheWholeTurn) {
    int quarters[4] = {};
    for (int i = 0; i < 80; ++i) {
        script->Init();
        const float z = QuatToEuler(body->Rotation()).z;
        ++quarters[std::min(3, static_cast<int>(z / 90.0f))];
    }
    for (int q : quarters)
        EXPECT_GT(q, 5);
}

TEST_F(WheelScriptTest, TheWheelStopsBelowOneRadianASecondAndFadesTheMusicOutBelowRootOf1Point7) {
    SoundsScript::Play("Background", false, true, 0.0f);
    body->AngularDrag(1.0f);  // a quick stop for the test
    script->Init();
    Frames(1);
    EXPECT_FALSE(script->IsFinished());
    while (Spin() * Spin() >= 1.7f)
        Frames(1);
    EXPECT_FALSE(SoundsScript::IsFading("Background"));
    Frames(1);
    EXPECT_TRUE(SoundsScript::IsFading("Background"));
    EXPECT_FALSE(script->IsFinished());
    while (Spin() * Spin() >= 1.0f)
        Frames(1);
    Frames(1);
    EXPECT_TRUE(script->IsFinished());
}

TEST_F(WheelScriptTest, AWheelNeverSeenFastNeverCountsAsStopped) {
    script->Init();
    // The launch is undone at once: the wheel turns slowly from the start.
    body->AngularVelocity({0, 0, -0.5f});
    Frames(30);
    EXPECT_FALSE(script->IsFinished());
}

}  // namespace
