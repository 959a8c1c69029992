// How bodies move: falling and resting, bouncing, damping, forces and torques in their modes,
// kinematic moves, constraints, the mass distribution and sleep.
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "PhysicsTestSupport.h"
#include "platform/core/Time.h"

namespace {

// One material setting and whether the ball stays down with it.
struct BounceCase {
    const char* name;
    float bounciness;
    bool comesToRest;
};

class BallOnBoxTest : public PhysicsTest, public ::testing::WithParamInterface<BounceCase> {};

TEST_P(BallOnBoxTest, RestsWithoutBouncinessAndBouncesBackWithIt) {
    Node* ground = StaticBox("Ground", {0, -0.5f, 0}, {10, 1, 10});  // top face at y = 0
    Node* ball = DynamicBall("Ball", {0, 5, 0});
    PhysicMaterial material;
    material.Bounciness = GetParam().bounciness;
    ground->GetComponent<BoxCollider>()->Material(material);
    // Both surfaces get the same material, so the result does not hang on how two are combined:
    // the average, minimum, maximum or product of 0 and 0 is 0, of 1 and 1 is 1.
    ball->GetComponent<SphereCollider>()->Material(material);
    auto* body = ball->GetComponent<Rigidbody>();

    bool bounced = false;
    float highest = 0.0f;
    // 240 steps are 4 s. The fall of 4.5 units takes about one second, which leaves time to come
    // back up to the top.
    for (int i = 0; i < 240; ++i) {
        Step();
        if (body->Velocity().y > 0.5f) bounced = true;
        // Heights count only after the first upward motion; otherwise the starting height of 5
        // would pass the limit of 0.5 + 3.6 = 4.1 without a bounce.
        if (bounced) highest = std::max(highest, ball->Position().y);
    }
    if (GetParam().comesToRest) {
        EXPECT_NEAR(ball->Position().y, 0.5f, 0.02f);
        EXPECT_LT(glm::length(body->Velocity()), 0.05f);
        EXPECT_FALSE(bounced);
    } else {
        // Dropped from 4.5 above its resting height: it comes back most of the way.
        EXPECT_GT(highest, 0.5f + 0.8f * 4.5f);
    }
}

INSTANTIATE_TEST_SUITE_P(Bounciness, BallOnBoxTest,
                         ::testing::Values(BounceCase{"None", 0.0f, true}, BounceCase{"Full", 1.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct DragCase {
    float drag;
    float angularDrag;
};

class DragTest : public PhysicsTest, public ::testing::WithParamInterface<DragCase> {};

// Without gravity or contacts, damping is the one thing that changes the speeds, so they can be
// compared with the exact decay curve.
TEST_P(DragTest, SpeedsFallExponentially) {
    Node* ball = DynamicBall("Ball", {0, 0, 0});
    auto* body = ball->GetComponent<Rigidbody>();
    body->UseGravity(false);
    body->Drag(GetParam().drag);
    body->AngularDrag(GetParam().angularDrag);
    body->Velocity({10, 0, 0});
    body->AngularVelocity({0, 5, 0});
    StepSeconds(1.0f);
    // After one second v = v0 * e^-drag: with drag 1 the 10 falls to about 3.68. The tolerance is
    // 2% of the starting speed, room for damping applied in steps of 1/60 s.
    EXPECT_NEAR(body->Velocity().x, 10.0f * std::exp(-GetParam().drag), 0.02f * 10.0f);
    EXPECT_NEAR(body->AngularVelocity().y, 5.0f * std::exp(-GetParam().angularDrag), 0.02f * 5.0f);
}

// The zero row shows that speeds stay as they are; the other two use different values for the two
// drags, so mixing them up would fail.
INSTANTIATE_TEST_SUITE_P(Damping, DragTest,
                         ::testing::Values(DragCase{0, 0}, DragCase{1, 0.05f}, DragCase{0.3f, 2}));

// Shared by the force and the torque tests; in the latter amount is a torque and velocityChange a
// change of spin.
struct ForceCase {
    const char* name;
    ForceMode mode;
    float mass;
    float amount;
    float velocityChange;  // expected after one step of 1/60 s
};

class ForceModeTest : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModeTest, ForceChangesVelocityByItsMode) {
    const ForceCase& c = GetParam();
    Node* ball = DynamicBall("Ball", {0, 0, 0}, 0.5f, c.mass);
    auto* body = ball->GetComponent<Rigidbody>();
    body->UseGravity(false);
    body->AddForce({c.amount, 0, 0}, c.mode);
    Step();
    EXPECT_NEAR(body->Velocity().x, c.velocityChange, 1e-4f);
    // A second step without a new AddForce has to leave the velocity alone, or the force would
    // have been kept.
    Step();  // a force lasts one step
    EXPECT_NEAR(body->Velocity().x, c.velocityChange, 1e-4f);
}

// Force divides by mass and acts for one step: 6 / 2 / 60 = 0.05. Acceleration leaves out the
// mass: 6 / 60 = 0.1. Impulse leaves out the time: 6 / 2 = 3. VelocityChange leaves out both and
// gives 6 even at mass 50.
INSTANTIATE_TEST_SUITE_P(
    Modes, ForceModeTest,
    ::testing::Values(ForceCase{"Force", ForceMode::Force, 2, 6, 6.0f / 2 / 60},
                      ForceCase{"Acceleration", ForceMode::Acceleration, 2, 6, 6.0f / 60},
                      ForceCase{"Impulse", ForceMode::Impulse, 2, 6, 3},
                      ForceCase{"VelocityChangeIgnoresMass", ForceMode::VelocityChange, 50, 6, 6}),
    [](const auto& info) { return std::string(info.param.name); });

// A ball of radius 0.5 and mass 2 has the moment of inertia 2/5 * 2 * 0.25 = 0.2.
class TorqueModeTest : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(TorqueModeTest, TorqueChangesSpinByItsMode) {
    const ForceCase& c = GetParam();
    Node* ball = DynamicBall("Ball", {0, 0, 0}, 0.5f, c.mass);
    auto* body = ball->GetComponent<Rigidbody>();
    body->UseGravity(false);
    // Damping would take a little off the spin within the step and blur the comparison.
    body->AngularDrag(0);
    body->AddTorque({0, 0, c.amount}, c.mode);
    Step();
    EXPECT_NEAR(body->AngularVelocity().z, c.velocityChange, 1e-3f);
}

// As for forces, with the moment of inertia 0.2 in place of the mass: 1.2 / 0.2 / 60 = 0.1 for
// Force and 0.6 / 0.2 = 3 for Impulse. The expected spins stay below the default limit of 7, which
// would otherwise clamp them.
INSTANTIATE_TEST_SUITE_P(
    Modes, TorqueModeTest,
    ::testing::Values(ForceCase{"Force", ForceMode::Force, 2, 1.2f, 1.2f / 0.2f / 60},
                      ForceCase{"Acceleration", ForceMode::Acceleration, 2, 6, 6.0f / 60},
                      ForceCase{"Impulse", ForceMode::Impulse, 2, 0.6f, 3},
                      ForceCase{"VelocityChangeIgnoresInertia", ForceMode::VelocityChange, 50, 3, 3}),
    [](const auto& info) { return std::string(info.param.name); });

using RigidbodyTest = PhysicsTest;

TEST_F(RigidbodyTest, ForcesSetBeforeTheFirstStepTakeEffect) {
    Node* ball = DynamicBall("Ball", {0, 0, 0});
    auto* body = ball->GetComponent<Rigidbody>();
    body->UseGravity(false);
    body->AddForce({0, 0, 2}, ForceMode::VelocityChange);
    // The change shows in Velocity before a step has run; the step then moves the ball by 2 / 60.
    EXPECT_FLOAT_EQ(body->Velocity().z, 2.0f);
    Step();
    EXPECT_NEAR(ball->Position().z, 2.0f / 60, 1e-4f);
}

TEST_F(RigidbodyTest, PointVelocityAddsTheSpin) {
    Node* ball = DynamicBall("Ball", {3, 0, 0});
    auto* body = ball->GetComponent<Rigidbody>();
    body->UseGravity(false);
    body->Velocity({0, 0, 1});
    body->AngularVelocity({0, 0, 2});
    // The spin adds w x r = (0, 0, 2) x (1, 0, 0) = (0, 2, 0) to the body's own (0, 0, 1). The
    // argument is a world position, not an offset from the centre.
    const glm::vec3 v = body->GetPointVelocity({4, 0, 0});  // one unit right of the centre
    EXPECT_NEAR(v.x, 0.0f, 1e-5f);
    EXPECT_NEAR(v.y, 2.0f, 1e-5f);
    EXPECT_NEAR(v.z, 1.0f, 1e-5f);
}

TEST_F(RigidbodyTest, SpinIsClampedToMaxAngularVelocity) {
    Node* ball = DynamicBall("Ball", {0, 0, 0});
    auto* body = ball->GetComponent<Rigidbody>();
    body->UseGravity(false);
    body->AngularDrag(0);
    body->AngularVelocity({0, 20, 0});
    Step();
    EXPECT_NEAR(glm::length(body->AngularVelocity()), 7.0f, 1e-3f);  // the default limit
    body->MaxAngularVelocity(50);
    // Set again because the step above has already cut the spin down to 7; raising the limit does
    // not bring the old value back.
    body->AngularVelocity({0, 20, 0});
    Step();
    EXPECT_NEAR(glm::length(body->AngularVelocity()), 20.0f, 1e-3f);
}

TEST_F(RigidbodyTest, SettingTheNodeTeleportsAndKeepsTheVelocity) {
    Node* ball = DynamicBall("Ball", {0, 0, 0});
    auto* body = ball->GetComponent<Rigidbody>();
    body->UseGravity(false);
    body->Velocity({6, 0, 0});
    Step();
    ball->Position({10, 0, 0});
    Step();
    // The new place plus one step at the kept velocity: 10 + 6 / 60.
    EXPECT_NEAR(ball->Position().x, 10.1f, 1e-4f);
    EXPECT_NEAR(body->Velocity().x, 6.0f, 1e-4f);
}

// Moves a kinematic platform along x at 1 unit per second, by MovePosition or by setting
// the node (a teleport every step).
class PlatformDriver : public Component {
public:
    bool useMovePosition = true;
    void FixedUpdate() override {
        // Advances by one fixed step's share, so both ways of moving cover the same distance and
        // differ only in what the physics makes of it.
        const glm::vec3 next = GetNode().Position() + glm::vec3(Time::FixedDeltaTime(), 0, 0);
        if (useMovePosition)
            GetComponent<Rigidbody>()->MovePosition(next);
        else
            GetNode().Position(next);
    }
};

class KinematicMoveTest : public PhysicsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(KinematicMoveTest, OnlyMovePositionCarriesWhatRestsOnTheBody) {
    const bool useMovePosition = GetParam();
    Node* platform = scene->CreateNode("Platform");
    // Half the height is 0.25, so the crate of height 1 placed at y = 0.75 starts exactly on the
    // top face.
    platform->AddComponent<BoxCollider>()->Size({6, 0.5f, 6});
    auto* platformBody = platform->AddComponent<Rigidbody>();
    platformBody->IsKinematic(true);
    Node* crate = DynamicBox("Crate", {0, 0.75f, 0}, {1, 1, 1});
    StepSeconds(0.5f);  // the crate settles
    // Added after the crate has settled, so the platform stands still until here. The flag is set
    // before the next frame runs FixedUpdate.
    platform->AddComponent<PlatformDriver>()->useMovePosition = useMovePosition;
    Step(2);
    // MovePosition gives the body a velocity that friction can pass on to the crate; a teleport
    // leaves it at zero.
    EXPECT_NEAR(platformBody->Velocity().x, useMovePosition ? 1.0f : 0.0f, 1e-3f);
    StepSeconds(2.0f);
    // 2 + 120 steps since the driver was added, each of 1/60 unit.
    EXPECT_NEAR(platform->Position().x, 2.0f + 2.0f / 60, 1e-3f);
    if (useMovePosition) {
        EXPECT_NEAR(crate->Position().x, platform->Position().x, 0.1f);
    } else {
        // The platform has gone about 2 units by now, so a crate that had been carried would be
        // far beyond 0.5.
        EXPECT_LT(crate->Position().x, 0.5f);
    }
}

INSTANTIATE_TEST_SUITE_P(Moves, KinematicMoveTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "MovePosition" : "SetNode"; });

TEST_F(RigidbodyTest, ConstraintsHoldAxes) {
    Node* wheel = DynamicBox("Wheel", {0, 0, 0}, {2, 2, 0.5f});
    auto* body = wheel->GetComponent<Rigidbody>();
    // Everything is frozen but the rotation about z. The pushes below act on all axes, so z has to
    // be the one that answers.
    body->Constraints(RigidbodyConstraints::FreezePosition | RigidbodyConstraints::FreezeRotationX |
                      RigidbodyConstraints::FreezeRotationY);
    body->AngularDrag(0);
    body->AddForce({5, 5, 5}, ForceMode::VelocityChange);
    body->AddTorque({1, 1, 1}, ForceMode::VelocityChange);
    StepSeconds(0.5f);
    // Gravity is left on here, so the frozen position has to withstand it for the whole half
    // second as well as the push.
    EXPECT_NEAR(glm::length(wheel->Position()), 0.0f, 1e-5f);  // gravity included
    const glm::vec3 w = body->AngularVelocity();
    EXPECT_NEAR(w.x, 0.0f, 1e-5f);
    EXPECT_NEAR(w.y, 0.0f, 1e-5f);
    EXPECT_NEAR(w.z, 1.0f, 1e-4f);
}

TEST_F(RigidbodyTest, FallsAsleepAtRestUnlessTheThresholdIsZero) {
    StaticBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
    // Both balls start touching the ground, one radius above it, so they are at rest from the
    // beginning and differ only in their threshold.
    auto* sleeper = DynamicBall("Sleeper", {-2, 0.5f, 0})->GetComponent<Rigidbody>();
    auto* waker = DynamicBall("Waker", {2, 0.5f, 0})->GetComponent<Rigidbody>();
    waker->SleepThreshold(0);
    StepSeconds(4.0f);
    EXPECT_TRUE(sleeper->IsSleeping());
    EXPECT_FALSE(waker->IsSleeping());
    // Sleep and waking by hand take effect at once, without a step in between.
    sleeper->WakeUp();
    EXPECT_FALSE(sleeper->IsSleeping());
    sleeper->Sleep();
    EXPECT_TRUE(sleeper->IsSleeping());
}

TEST_F(RigidbodyTest, CollidersOfARemovedBodyStayAsStaticColliders) {
    Node* ball = DynamicBall("Ball", {0, 5, 0});
    Step(10);
    // Removes just the body; the node and its SphereCollider stay in the scene.
    DestroyImmediate(ball->GetComponent<Rigidbody>());
    const float stopped = ball->Position().y;
    Step(10);
    EXPECT_FLOAT_EQ(ball->Position().y, stopped);
    // Two radii of 0.5 leave a gap of 2 units, a fall of roughly 0.64 s, so the contact comes
    // within the second stepped below.
    Node* other = DynamicBall("Other", {0, stopped + 3, 0});
    auto* log = other->AddComponent<EventLog>();
    StepSeconds(1.0f);
    // Last gives null when nothing was recorded, so this has to stop the test before the lines
    // below dereference it.
    ASSERT_NE(log->Last("CollisionEnter"), nullptr);
    EXPECT_EQ(log->Last("CollisionEnter")->other, "Ball");
    EXPECT_FALSE(log->Last("CollisionEnter")->otherHasBody);
}

TEST_F(RigidbodyTest, TurningKinematicStopsTheBodyAndBackLetsItFall) {
    Node* ball = DynamicBall("Ball", {0, 5, 0});
    auto* body = ball->GetComponent<Rigidbody>();
    Step(10);
    body->IsKinematic(true);
    // Read after the switch and before more steps, so any remaining fall speed would show as a
    // difference.
    const float held = ball->Position().y;
    Step(10);
    EXPECT_FLOAT_EQ(ball->Position().y, held);
    body->IsKinematic(false);
    Step(10);
    // Ten steps of falling from rest cover about 0.15 units with gravity near 9.8, just enough to
    // clear the 0.1 asked for.
    EXPECT_LT(ball->Position().y, held - 0.1f);
}

// ---- mass distribution ----

struct MassCase {
    // The mass is shared among the boxes by volume, and the expected values are those of the whole
    // compound body.
    const char* name;
    float mass;
    std::vector<std::pair<glm::vec3, glm::vec3>> boxes;  // centre and size, children of the body
    glm::vec3 center;
    glm::vec3 inertia;
};

class MassDistributionTest : public PhysicsTest, public ::testing::WithParamInterface<MassCase> {};

TEST_P(MassDistributionTest, FollowsTheColliders) {
    const MassCase& c = GetParam();
    Node* body = scene->CreateNode("Body");
    auto* rb = body->AddComponent<Rigidbody>();
    rb->Mass(c.mass);
    // The parts join after the body exists and its mass is set, and the values are read without a
    // step, so the distribution has to follow colliders added later.
    for (const auto& [center, size] : c.boxes)
        StaticBox("Part", center, size, body);
    const glm::vec3 com = rb->CenterOfMass();
    const glm::vec3 inertia = rb->InertiaTensor();
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(com[i], c.center[i], 1e-4f) << "axis " << i;
        // The tolerance grows with the expected value: about 0.001 near zero and 0.053 for an
        // inertia of 52.
        EXPECT_NEAR(inertia[i], c.inertia[i], 1e-3f * (1 + c.inertia[i])) << "axis " << i;
    }
}

// Off-centre parts add mass times squared distance. Two equal boxes of mass 1, each 2 from the
// centre, add 2 * 4 = 8 about y and z but nothing about x, the line they lie on. In the last row
// masses 1 and 8 lie 8 and 1 from the centre, adding 64 and 8 to their own 1/6 and 8 * 8 / 12.
INSTANTIATE_TEST_SUITE_P(
    Shapes, MassDistributionTest,
    ::testing::Values(
        // m / 12 * (b² + c²) about each axis of a 2 x 4 x 6 box.
        MassCase{"OneBox", 12, {{{0, 0, 0}, {2, 4, 6}}}, {0, 0, 0}, {52, 40, 20}},
        // Volumes 1 and 1 at x = -1 and x = 3: the centre halfway, the boxes 2 away from it.
        MassCase{"TwoEqualBoxes",
                 2,
                 {{{-1, 0, 0}, {1, 1, 1}}, {{3, 0, 0}, {1, 1, 1}}},
                 {1, 0, 0},
                 {2.0f / 6, 2.0f / 6 + 8, 2.0f / 6 + 8}},
        // Volumes 1 and 8: the centre at 8/9 of the way.
        MassCase{"BigAndSmall",
                 9,
                 {{{0, 0, 0}, {1, 1, 1}}, {{9, 0, 0}, {2, 2, 2}}},
                 {8, 0, 0},
                 {1.0f / 6 + 8.0f * 8 / 12, 1.0f / 6 + 64 + 8.0f * 8 / 12 + 8,
                  1.0f / 6 + 64 + 8.0f * 8 / 12 + 8}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RigidbodyTest, SetCentreAndInertiaHoldUntilReset) {
    Node* ball = DynamicBall("Ball", {0, 0, 0}, 0.5f, 2.0f);
    auto* body = ball->GetComponent<Rigidbody>();
    body->UseGravity(false);
    body->CenterOfMass({1, 0, 0});
    body->InertiaTensor({1, 1, 1});
    EXPECT_FLOAT_EQ(body->CenterOfMass().x, 1.0f);
    // The node is at the origin and not turned, so the local and the world centre agree.
    EXPECT_FLOAT_EQ(body->WorldCenterOfMass().x, 1.0f);
    body->AddTorque({0, 0, 0.6f}, ForceMode::Impulse);
    // With the inertia set to 1 the impulse of 0.6 gives a spin of 0.6, and it shows without a
    // step.
    EXPECT_NEAR(body->AngularVelocity().z, 0.6f, 1e-5f);

    // Clears the spin from the first impulse, which would otherwise add to the second one measured
    // below.
    body->AngularVelocity({0, 0, 0});
    body->ResetCenterOfMass();
    body->ResetInertiaTensor();
    EXPECT_NEAR(body->CenterOfMass().x, 0.0f, 1e-6f);
    // Back to the value that follows from the ball: 2/5 * 2 * 0.25.
    EXPECT_NEAR(body->InertiaTensor().z, 0.2f, 1e-5f);
    body->AddTorque({0, 0, 0.6f}, ForceMode::Impulse);
    // The same impulse over the restored inertia: 0.6 / 0.2 = 3, five times the spin before the
    // reset.
    EXPECT_NEAR(body->AngularVelocity().z, 3.0f, 1e-4f);
}

}  // namespace
