// The obstacles on the track: eight copies of the template, 45 degrees apart from 22.5,
// alternately upright and flat, with the builder's material and their renderers off.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "WheelTestSupport.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshRenderer.h"
#include "wheel/RouletteCollidersScript.h"

namespace {

using wheeltest::WheelTest;

// Sets up a tetrahedron as template under an inactive parent and a builder on a separate bowl
// node, then checks the copies the builder hangs under that bowl. Activating the bowl is what
// builds them: the constructor ends with it, and the tests look at the children without running a
// single frame. Layer and material are therefore set while the bowl is still inactive. The tests
// reach the copies by name, Collider0 to Collider7, and the template by its path.
class RouletteCollidersScriptTest : public ::testing::Test, public WheelTest {
protected:
    RouletteCollidersScriptTest() {
        Node* templates = scene->CreateNode("Templates");
        templates->SetActive(false);
        Node* obstacle = scene->CreateNode("Obstacle", templates);
        obstacle->AddComponent<MeshCollider>()->SetMesh({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}},
                                                        {0, 1, 2, 0, 2, 3, 0, 3, 1, 1, 3, 2});
        obstacle->AddComponent<MeshRenderer>();

        bowl = scene->CreateNode("Obstacles");
        bowl->Layer(9);
        bowl->SetActive(false);
        auto* builder = bowl->AddComponent<RouletteCollidersScript>();
        builder->MeshCollider = obstacle;
        builder->PhyMaterial.Bounciness = 0.75f;
        builder->PhyMaterial.DynamicFriction = 0.125f;
        bowl->SetActive(true);
    }

    Node* bowl = nullptr;
};

TEST_F(RouletteCollidersScriptTest, EightCopiesStand45DegreesApartFrom22Point5AtRadius520) {
    ASSERT_EQ(bowl->ChildCount(), 8u);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        Node* copy = bowl->FindChild("Collider" + std::to_string(i));
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(copy->ActiveInHierarchy());
        // The bowl alone was given layer 9 in the fixture, so the copy's layer must come from it.
        EXPECT_EQ(copy->Layer(), 9);
        EXPECT_EQ(copy->LocalScale(), glm::vec3(10.0f));
        const glm::vec3 p = copy->LocalPosition();
        EXPECT_NEAR(std::hypot(p.x, p.y), 520.0f, 1e-3f);
        // atan2 answers between -180 and 180 degrees, so the expected angle is folded the same
        // way: copy 7 stands at 337.5, which remainder turns into -22.5.
        EXPECT_NEAR(glm::degrees(std::atan2(p.y, p.x)), std::remainder(i * 45.0f + 22.5f, 360.0f), 1e-3f);
        EXPECT_EQ(p.z, -138.0f);

        auto* collider = copy->GetComponent<MeshCollider>();
        ASSERT_NE(collider, nullptr);
        EXPECT_EQ(collider->Material().Bounciness, 0.75f);
        EXPECT_EQ(collider->Material().DynamicFriction, 0.125f);
        EXPECT_FALSE(copy->GetComponent<MeshRenderer>()->Enabled());
    }
}

TEST_F(RouletteCollidersScriptTest, EvenCopiesStandUprightAndOddOnesLieFlat) {
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const Node* copy = bowl->FindChild("Collider" + std::to_string(i));
        const float g = glm::radians(i * 45.0f + 22.5f);
        // Read from the right: the tilt about y comes first, then 30 degrees and the copy's place
        // on the ring, both about z. Those two leave z components alone, so the tilt alone decides
        // whether x ends at z = -1 or 0.
        const glm::quat expected =
            glm::angleAxis(g, glm::vec3(0, 0, 1)) * glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 0, 1)) *
            glm::angleAxis(glm::radians(i % 2 == 0 ? 90.0f : 0.0f), glm::vec3(0, 1, 0));
        EXPECT_NEAR(std::abs(glm::dot(copy->LocalRotation(), expected)), 1.0f, 1e-5f);
        // The template's x axis: up (-z) for the upright ones, level for the flat ones.
        const glm::vec3 x = copy->LocalRotation() * glm::vec3(1, 0, 0);
        EXPECT_NEAR(x.z, i % 2 == 0 ? -1.0f : 0.0f, 1e-5f);
    }
}

TEST_F(RouletteCollidersScriptTest, TheTemplateItselfStaysOutOfTheWorld) {
    const Node* obstacle = scene->Find("/Templates/Obstacle");
    ASSERT_NE(obstacle, nullptr);
    EXPECT_FALSE(obstacle->ActiveInHierarchy());
}

}  // namespace
