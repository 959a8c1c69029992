// A body made of the colliders on its child nodes: they turn with it, they are hit where they
// are, and triggers among them follow the body on bodies of their own.
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "PhysicsTestSupport.h"
#include "platform/physics/Physics.h"

namespace {

// A turntable without gravity: a body at the origin spinning about y, with two child boxes at
// x = +-2 and a trigger child further out, at z = 3.5.
class CompoundTest : public PhysicsTest {
protected:
    void SetUp() override {
        table = scene->CreateNode("Table");
        body = table->AddComponent<Rigidbody>();
        body->UseGravity(false);
        body->AngularDrag(0);
        body->Constraints(RigidbodyConstraints::FreezePosition | RigidbodyConstraints::FreezeRotationX |
                          RigidbodyConstraints::FreezeRotationZ);
        right = StaticBox("Right", {2, 0, 0}, {1, 1, 1}, table);
        left = StaticBox("Left", {-2, 0, 0}, {1, 1, 1}, table);
        gate = StaticBox("Gate", {0, 0, 3.5f}, {1, 1, 1}, table);
        gate->GetComponent<BoxCollider>()->IsTrigger(true);
    }

    Node* table = nullptr;
    Rigidbody* body = nullptr;
    Node* right = nullptr;
    Node* left = nullptr;
    Node* gate = nullptr;
};

TEST_F(CompoundTest, ChildCollidersTurnWithTheBody) {
    body->AngularVelocity({0, glm::half_pi<float>(), 0});  // a quarter turn a second
    StepSeconds(1.0f);
    // Turning about +y by 90 degrees takes +x to -z.
    EXPECT_NEAR(right->Position().x, 0.0f, 0.02f);
    EXPECT_NEAR(right->Position().z, -2.0f, 0.02f);
    const BoundingBox bounds = right->GetComponent<BoxCollider>()->Bounds();
    EXPECT_NEAR(bounds.center.x, 0.0f, 0.02f);
    EXPECT_NEAR(bounds.center.z, -2.0f, 0.02f);

    // A ray down through where the right box went now hits it, and names the body.
    auto hit = Physics::Raycast({0, 5, -2}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->GetNode().Name(), "Right");
    EXPECT_EQ(hit->rigidbody, body);
    EXPECT_NEAR(hit->point.y, 0.5f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast({2, 5, 0}, {0, -1, 0}));
}

TEST_F(CompoundTest, BodyTurnsAboutItsCentreOfMass) {
    // The two solid boxes balance at the origin; the trigger adds no mass.
    EXPECT_NEAR(glm::length(body->CenterOfMass()), 0.0f, 1e-5f);
    right->GetComponent<BoxCollider>()->Size({2, 2, 2});  // eight times the volume
    EXPECT_NEAR(body->CenterOfMass().x, (8.0f * 2 - 2) / 9, 1e-4f);
}

TEST_F(CompoundTest, TriggerOnTheBodyFollowsItsTurn) {
    Node* post = StaticBox("Post", {3.5f, 0, 0}, {0.5f, 3, 0.5f});  // static, where only the gate passes
    auto* postLog = post->AddComponent<EventLog>();
    auto* tableLog = table->AddComponent<EventLog>();
    auto* gateLog = gate->AddComponent<EventLog>();
    body->AngularVelocity({0, glm::half_pi<float>(), 0});
    StepSeconds(4.0f);  // one turn: +z, then +x (the post), -z, -x
    EXPECT_THAT(postLog->Story(),
                ::testing::ElementsAre("TriggerEnter Gate", "TriggerStay Gate", "TriggerExit Gate"));
    EXPECT_EQ(gateLog->Count("TriggerEnter"), 1);
    EXPECT_EQ(tableLog->Count("TriggerEnter"), 1);  // the body's node hears of its trigger too
    EXPECT_EQ(tableLog->Count("CollisionEnter"), 0);
}

TEST_F(CompoundTest, BallDroppedOnTheTurningBodyHitsTheChildThatIsThere) {
    body->AngularVelocity({0, glm::half_pi<float>(), 0});
    StepSeconds(1.0f);  // Left is now at z = +2
    Node* ball = DynamicBall("Ball", {0, 1.5f, 2}, 0.25f);
    auto* log = ball->AddComponent<EventLog>();
    body->AngularVelocity({0, 0, 0});
    StepSeconds(0.5f);
    const EventLog::Entry* enter = log->Last("CollisionEnter");
    ASSERT_NE(enter, nullptr);
    EXPECT_EQ(enter->other, "Left");
    EXPECT_EQ(enter->otherCollider, "Left");
    EXPECT_TRUE(enter->otherHasBody);
}

TEST_F(CompoundTest, ChildMovedByCodeReshapesTheBody) {
    Step();
    left->Position({-4, 0, 0});
    Step();
    EXPECT_NEAR(left->GetComponent<BoxCollider>()->Bounds().center.x, -4.0f, 1e-4f);
    EXPECT_NEAR(body->CenterOfMass().x, -1.0f, 1e-4f);
}

TEST_F(CompoundTest, ScaledParentScalesItsColliders) {
    table->LocalScale({0.5f, 0.5f, 0.5f});
    Step();
    const BoundingBox bounds = right->GetComponent<BoxCollider>()->Bounds();
    EXPECT_NEAR(bounds.center.x, 1.0f, 1e-4f);
    EXPECT_NEAR(bounds.Size().x, 0.5f, 1e-4f);
}

}  // namespace
