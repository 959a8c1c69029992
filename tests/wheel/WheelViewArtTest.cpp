// The wheel view's rotor as the build draws it: its template put under the physics wheel shows
// every number where the pocket floor of that number lies, at any angle of the wheel, and the
// atlas it draws from has every region with its frames.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Renderer.h"
#include "sprites/SpriteScript.h"
#include "sprites/TexAtlasScript.h"
#include "wheel/PocketLayout.h"
#include "wheel/WheelCollidersScript.h"

namespace {

// The angle about z of a direction in the xy plane, degrees in (-180, 180].
float AngleOf(glm::vec3 v) {
    return glm::degrees(std::atan2(v.y, v.x));
}
// The difference of two angles, folded into [-180, 180).
float AngleBetween(float a, float b) {
    return std::remainder(a - b, 360.0f);
}

class WheelViewArtTest : public ::testing::Test {
protected:
    WheelViewArtTest() {
        Application::ScreenSize(1280, 720);
        engine.AddService(std::make_unique<PhysicsWorld>());
        engine.AddService(std::make_unique<Renderer>());
        engine.LoadSceneNow("spins");
        wheel = engine.Find("Wheel");
        if (!wheel) return;
        if (Node* rotorTemplate = engine.Template("wheelview/Rotor"))
            rotor = engine.Instantiate(*rotorTemplate, wheel);
        engine.RunFrame();
    }

    LogCapture log;
    Engine engine;
    Node* wheel = nullptr;
    Node* rotor = nullptr;
};

TEST_F(WheelViewArtTest, EveryPocketSitsOnTheFloorOfItsNumberAtAnyWheelAngle) {
    ASSERT_NE(wheel, nullptr);
    ASSERT_NE(rotor, nullptr);
    Node* colliders = wheel->FindChild("WheelColliders");
    ASSERT_NE(colliders, nullptr);
    for (const float wheelAngle : {0.0f, 123.4f, -77.0f}) {
        SCOPED_TRACE(wheelAngle);
        wheel->Rotation(glm::angleAxis(glm::radians(wheelAngle), glm::vec3(0, 0, 1)));
        for (int k = 0; k < PocketLayout::kPockets; ++k) {
            Node* floor = colliders->FindChild("ColliderG" + std::to_string(k));
            ASSERT_NE(floor, nullptr);
            const auto* box = floor->GetComponent<BoxCollider>();
            const auto number = WheelCollidersScript::GetNumber(box);
            ASSERT_TRUE(number.has_value()) << k;
            SCOPED_TRACE("number " + std::to_string(*number));
            const glm::vec3 centre = floor->TransformPoint(box->Center());
            const float floorAngle = AngleOf(centre);

            Node* pocket = rotor->FindChild("Pocket" + std::to_string(*number));
            ASSERT_NE(pocket, nullptr);
            EXPECT_NEAR(AngleBetween(AngleOf(pocket->Rotation() * glm::vec3(1, 0, 0)), floorAngle), 0.0f,
                        0.01f);
            EXPECT_NEAR(AngleBetween(AngleOf(pocket->Position()), floorAngle), 0.0f, 0.01f);
            // The floor's middle lies on the pocket ring as the layout gives it.
            const float radius = glm::length(glm::vec2(centre));
            EXPECT_NEAR(radius,
                        PocketLayout::RingRadius(PocketLayout::kFloorCentreX, PocketLayout::kFloorCentreZ),
                        0.01f);
            EXPECT_GT(radius, PocketLayout::PocketInnerRadius());
            EXPECT_LT(radius, PocketLayout::PocketOuterRadius());

            auto* wedge = pocket->GetComponent<SpriteScript>();
            ASSERT_NE(wedge, nullptr);
            const std::set<int> reds = {1, 3, 5, 7, 9, 12, 14, 16, 18, 19, 21, 23, 25, 27, 30, 32, 34, 36};
            const bool red = reds.count(*number) > 0;
            EXPECT_EQ(wedge->TextureName, *number == 0 ? "POCKET_GREEN"
                                          : red        ? "POCKET_RED"
                                                       : "POCKET_BLACK");
            Node* label = pocket->FindChild("Number");
            ASSERT_NE(label, nullptr);
            auto* digits = label->GetComponent<SpriteScript>();
            ASSERT_NE(digits, nullptr);
            EXPECT_EQ(digits->TextureName, "POCKET_NUMBERS");
            EXPECT_EQ(digits->FrameNr, *number);
            // Upright when its pocket stands at the top: the number's up points away from the axis.
            EXPECT_NEAR(AngleBetween(AngleOf(label->Rotation() * glm::vec3(0, 1, 0)), floorAngle), 0.0f,
                        0.01f);
        }
    }
    EXPECT_EQ(log.Count(LogLevel::ERROR), 0u);
}

TEST_F(WheelViewArtTest, TheAtlasHasEveryRegionWithItsFrames) {
    ASSERT_NE(rotor, nullptr);
    auto* cone = rotor->FindChild("Cone")->GetComponent<SpriteScript>();
    ASSERT_NE(cone, nullptr);
    TexAtlasScript* atlas = cone->TextureAtlas.Get();
    ASSERT_NE(atlas, nullptr);
    const struct {
        const char* name;
        int frames;
    } regions[] = {{"BOWL", 1},         {"CONE", 1},         {"POCKET_RED", 1},
                   {"POCKET_BLACK", 1}, {"POCKET_GREEN", 1}, {"POCKET_NUMBERS", 37},
                   {"DREHKREUZ", 80},   {"BALL", 1},         {"OPENING", 8}};
    for (const auto& r : regions) {
        SCOPED_TRACE(r.name);
        const TexAtlasScript::TexProperties* p = atlas->GetPropertiesByName(r.name);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->FramesEnabledFlag ? p->NrOfFrames : 1, r.frames);
        if (r.frames > 1) {
            EXPECT_GE(p->Xframes * p->Yframes, r.frames);
        }
    }
    const TexAtlasScript::TexProperties* ball = atlas->GetPropertiesByName("BALL");
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->SpriteWidth, 12.0f);
    EXPECT_EQ(ball->SpriteHeight, 12.0f);
    // The turret in the rotor starts at the frame of the wheel at rest at 0 degrees.
    auto* turret = rotor->FindChild("Drehkreuz")->GetComponent<SpriteScript>();
    ASSERT_NE(turret, nullptr);
    EXPECT_EQ(turret->TextureName, "DREHKREUZ");
    EXPECT_EQ(log.Count(LogLevel::WARNING), 0u);
    EXPECT_EQ(log.Count(LogLevel::ERROR), 0u);
}

}  // namespace
