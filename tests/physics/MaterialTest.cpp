// Physics materials: how two surfaces' values combine, and what friction and bounciness do.
#include "PhysicsTestSupport.h"

namespace {

using Combine = PhysicMaterial::Combine;

// Each surface brings a value and a mode of its own; expected is the one result for the pair,
// whichever surface is named first.
struct CombineCase {
    float a;
    Combine modeA;
    float b;
    Combine modeB;
    float expected;
};

class CombineTest : public ::testing::TestWithParam<CombineCase> {};

TEST_P(CombineTest, TheLaterModeOfThePairWins) {
    const CombineCase& c = GetParam();
    EXPECT_FLOAT_EQ(PhysicMaterial::Combined(c.a, c.modeA, c.b, c.modeB), c.expected);
    // Swapping the surfaces must not change the result, since the order in which two colliders
    // meet carries no meaning.
    EXPECT_FLOAT_EQ(PhysicMaterial::Combined(c.b, c.modeB, c.a, c.modeA), c.expected);
}

// The rows rank the modes Average, Minimum, Multiply, Maximum, the later one deciding. Minimum
// with Multiply gives 0.2 * 0.8 = 0.16, and Maximum with Average gives 0.8 rather than 0.5.
INSTANTIATE_TEST_SUITE_P(
    Modes, CombineTest,
    ::testing::Values(CombineCase{0.2f, Combine::Average, 0.8f, Combine::Average, 0.5f},
                      CombineCase{0.2f, Combine::Average, 0.8f, Combine::Minimum, 0.2f},
                      CombineCase{0.2f, Combine::Minimum, 0.8f, Combine::Multiply, 0.16f},
                      CombineCase{0.2f, Combine::Multiply, 0.8f, Combine::Maximum, 0.8f},
                      CombineCase{0.2f, Combine::Maximum, 0.8f, Combine::Average, 0.8f},
                      CombineCase{0.2f, Combine::Minimum, 0.8f, Combine::Minimum, 0.2f}));

struct SurfaceCase {
    const char* name;
    PhysicMaterial crate;
    PhysicMaterial floor;
    bool slides;
};

// Static and dynamic friction get the same value, so a crate meets the same friction at rest and
// sliding; one mode serves friction and bounce alike.
PhysicMaterial Surface(float friction, float bounciness, Combine mode) {
    PhysicMaterial m;
    m.DynamicFriction = m.StaticFriction = friction;
    m.Bounciness = bounciness;
    m.FrictionCombine = m.BounceCombine = mode;
    return m;
}

class FrictionTest : public PhysicsTest, public ::testing::WithParamInterface<SurfaceCase> {};

TEST_P(FrictionTest, CombinedFrictionDecidesWhetherACrateSlides) {
    Node* floor = StaticBox("Floor", {0, -0.5f, 0}, {40, 1, 40});
    floor->GetComponent<BoxCollider>()->Material(GetParam().floor);
    Node* crate = DynamicBox("Crate", {0, 0.5f, 0}, {1, 1, 1});
    crate->GetComponent<BoxCollider>()->Material(GetParam().crate);
    auto* body = crate->GetComponent<Rigidbody>();
    // Lets the crate settle on the floor first, so friction acts from the moment it is pushed.
    StepSeconds(0.25f);
    body->Velocity({4, 0, 0});
    StepSeconds(1.0f);
    if (GetParam().slides) {
        EXPECT_GT(body->Velocity().x, 3.9f);
    } else {
        // With a combined friction of 1 the crate slows by about 9.8 units a second each second,
        // so a speed of 4 is gone in about 0.4 s.
        EXPECT_LT(body->Velocity().x, 0.05f);
    }
}

// The floor's Average gives way in the last three rows: the minimum of 0 and 1 is 0 and slides,
// the maximum is 1 and grips, and the product 1 * 1 grips too.
INSTANTIATE_TEST_SUITE_P(
    Surfaces, FrictionTest,
    ::testing::Values(
        SurfaceCase{"Ice", Surface(0, 0, Combine::Average), Surface(0, 0, Combine::Average), true},
        SurfaceCase{"IceWins", Surface(0, 0, Combine::Minimum), Surface(1, 0, Combine::Average), true},
        SurfaceCase{"RoughWins", Surface(0, 0, Combine::Maximum), Surface(1, 0, Combine::Average), false},
        SurfaceCase{"Product", Surface(1, 0, Combine::Multiply), Surface(1, 0, Combine::Average), false}),
    [](const auto& info) { return std::string(info.param.name); });

struct BounceCase {
    const char* name;
    PhysicMaterial ball;
    PhysicMaterial floor;
    bool bounces;
};

class BounceCombineTest : public PhysicsTest, public ::testing::WithParamInterface<BounceCase> {};

TEST_P(BounceCombineTest, CombinedBouncinessDecidesWhetherABallBounces) {
    Node* floor = StaticBox("Floor", {0, -0.5f, 0}, {10, 1, 10});
    floor->GetComponent<BoxCollider>()->Material(GetParam().floor);
    Node* ball = DynamicBall("Ball", {0, 3, 0});
    ball->GetComponent<SphereCollider>()->Material(GetParam().ball);
    float highest = 0.0f;
    bool rising = false;
    for (int i = 0; i < 120; ++i) {
        Step();
        // Stays set once the ball has moved upward, so the drop height of 3 is not taken for the
        // height of a bounce.
        rising = rising || ball->GetComponent<Rigidbody>()->Velocity().y > 0.5f;
        if (rising) highest = std::max(highest, ball->Position().y);
    }
    // The limit of 2 lies between a full bounce, which returns close to 3, and a ball left lying
    // with its centre near 0.5. If it never rises, highest stays 0.
    EXPECT_EQ(highest > 2.0f, GetParam().bounces);
}

// The ball's bounciness is 1 and the floor's 0, so the ball's mode alone decides: the maximum is
// 1, while the product and the minimum are both 0.
INSTANTIATE_TEST_SUITE_P(Surfaces, BounceCombineTest,
                         ::testing::Values(BounceCase{"Maximum", Surface(0.6f, 1, Combine::Maximum),
                                                      Surface(0.6f, 0, Combine::Average), true},
                                           BounceCase{"Multiply", Surface(0.6f, 1, Combine::Multiply),
                                                      Surface(0.6f, 0, Combine::Average), false},
                                           BounceCase{"Minimum", Surface(0.6f, 1, Combine::Minimum),
                                                      Surface(0.6f, 0, Combine::Average), false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
