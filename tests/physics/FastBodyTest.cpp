// A ball far faster than its size per step (the roulette ball runs at up to 1,400 units a
// second): finer internal steps or continuous collision detection keep it from passing through
// thin walls, and the contact of a short touch within a fixed step is still reported.
#include "PhysicsTestSupport.h"

namespace {

struct FastCase {
    const char* name;
    CollisionDetectionMode mode;
    int subSteps;
    bool stopped;
};

class FastBodyTest : public PhysicsTest, public ::testing::WithParamInterface<FastCase> {};

TEST_P(FastBodyTest, ThinWallStopsTheBallOnlyWithFinerStepsOrContinuousDetection) {
    world->SubSteps(GetParam().subSteps);
    StaticBox("Fret", {0, 0, 0}, {0.1f, 4, 4});
    // 60 units a second: one unit per fixed step, more than the ball and the fret together.
    Node* ball = DynamicBall("Ball", {-3.5f, 0, 0}, 0.25f);
    auto* body = ball->GetComponent<Rigidbody>();
    body->UseGravity(false);
    body->CollisionDetection(GetParam().mode);
    body->Velocity({60, 0, 0});
    auto* log = ball->AddComponent<EventLog>();
    Step(10);
    if (GetParam().stopped) {
        EXPECT_LT(ball->Position().x, 0.0f);
        EXPECT_EQ(log->Count("CollisionEnter"), 1);
        ASSERT_NE(log->Last("CollisionEnter"), nullptr);
        EXPECT_EQ(log->Last("CollisionEnter")->other, "Fret");
    } else {
        EXPECT_GT(ball->Position().x, 5.0f);
        EXPECT_EQ(log->Count("CollisionEnter"), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Detection, FastBodyTest,
    ::testing::Values(FastCase{"Discrete", CollisionDetectionMode::Discrete, 1, false},
                      FastCase{"DiscreteFourSubSteps", CollisionDetectionMode::Discrete, 4, true},
                      FastCase{"Continuous", CollisionDetectionMode::Continuous, 1, true}),
    [](const auto& info) { return std::string(info.param.name); });

using ShortContactTest = PhysicsTest;

TEST_F(ShortContactTest, TouchWithinOneFixedStepIsReported) {
    world->SubSteps(8);
    Node* fret = StaticBox("Fret", {0, 0, 0}, {0.1f, 4, 4});
    PhysicMaterial elastic;
    elastic.Bounciness = 1;
    elastic.BounceCombine = PhysicMaterial::Combine::Maximum;
    fret->GetComponent<BoxCollider>()->Material(elastic);
    // It reaches the fret in the first internal steps and is gone again by the end of the step.
    Node* ball = DynamicBall("Ball", {-0.5f, 0, 0}, 0.25f);
    auto* body = ball->GetComponent<Rigidbody>();
    body->UseGravity(false);
    body->Velocity({30, 0, 0});
    auto* log = ball->AddComponent<EventLog>();
    Step();
    EXPECT_LT(body->Velocity().x, -20.0f);
    EXPECT_THAT(log->Story(), ::testing::ElementsAre("CollisionEnter Fret"));
    Step();
    EXPECT_THAT(log->Story(), ::testing::ElementsAre("CollisionEnter Fret", "CollisionExit Fret"));
}

}  // namespace
