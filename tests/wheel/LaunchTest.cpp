// The launch values and where they come from: wheel and ball each draw from a generator of its
// own, seeded from the system's entropy (two launches of the game spin differently), or from the
// program's fixed seed (a run repeats exactly, and wheel and ball still draw apart).
#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "WheelTestSupport.h"
#include "platform/core/Application.h"
#include "wheel/UniformRandom.h"

namespace {

using wheeltest::WheelTest;

// The program's seed for the length of a test.
class FixedSeed {
public:
    explicit FixedSeed(std::optional<uint64_t> seed) : mPrevious(Application::FixedSeed()) {
        Application::FixedSeed(seed);
    }
    ~FixedSeed() { Application::FixedSeed(mPrevious); }

private:
    std::optional<uint64_t> mPrevious;
};

struct Launch {
    float angle;
    float spin;
    float speed;
};

// The first launch of a freshly loaded wheel and ball.
Launch FirstLaunch() {
    WheelTest t;
    t.MakeWheel();
    t.MakeBall();
    t.Frames(1);
    t.wheel->GetComponent<WheelScript>()->Init();
    t.ballScript->Init();
    const Rigidbody* wheel = t.wheel->GetComponent<Rigidbody>();
    return {QuatToEuler(wheel->Rotation()).z, wheel->AngularVelocity().z,
            t.ball->GetComponent<Rigidbody>()->Velocity().x};
}

TEST(LaunchTest, TheBallLeavesAlongMinusXAt800To1400UnitsASecond) {
    WheelTest t;
    t.MakeBall();
    t.Frames(1);
    for (int i = 0; i < 50; ++i) {
        t.ballScript->Init();
        const glm::vec3 v = t.ball->GetComponent<Rigidbody>()->Velocity();
        EXPECT_LE(v.x, -800.0f);
        EXPECT_GE(v.x, -1400.0f);
        EXPECT_EQ(v.y, 0.0f);
        EXPECT_EQ(v.z, 0.0f);
        EXPECT_EQ(t.ball->GetComponent<Rigidbody>()->AngularVelocity(), glm::vec3(0.0f));
    }
}

TEST(LaunchTest, WithoutAFixedSeedEveryLoadSpinsDifferently) {
    const FixedSeed none(std::nullopt);
    const Launch a = FirstLaunch(), b = FirstLaunch();
    EXPECT_NE(a.angle, b.angle);
    EXPECT_NE(a.speed, b.speed);
}

TEST(LaunchTest, AFixedSeedRepeatsTheSpinsAndAnotherSeedChangesThem) {
    Launch a, b, c;
    {
        const FixedSeed seed(17);
        a = FirstLaunch();
        b = FirstLaunch();
    }
    {
        const FixedSeed seed(18);
        c = FirstLaunch();
    }
    EXPECT_EQ(a.angle, b.angle);
    EXPECT_EQ(a.spin, b.spin);
    EXPECT_EQ(a.speed, b.speed);
    EXPECT_NE(a.angle, c.angle);
    EXPECT_NE(a.speed, c.speed);
}

TEST(LaunchTest, UnderOneSeedWheelAndBallDrawFromDifferentSequences) {
    const FixedSeed seed(5);
    UniformRandom wheel(UniformRandom::WHEEL_STREAM), ball(UniformRandom::BALL_STREAM);
    EXPECT_NE(wheel.Seed(), ball.Seed());
    EXPECT_NE(wheel.NextDouble(), ball.NextDouble());
    std::set<uint64_t> seeds;
    for (uint64_t n = 0; n < 100; ++n)
        for (uint64_t stream : {UniformRandom::WHEEL_STREAM, UniformRandom::BALL_STREAM})
            seeds.insert(UniformRandom::DeriveSeed(n, stream));
    EXPECT_EQ(seeds.size(), 200u);
}

TEST(LaunchTest, DrawsLieInZeroToOneAndFillIt) {
    UniformRandom random(UniformRandom::WHEEL_STREAM);
    random.Reseed(42);
    int tenths[10] = {};
    for (int i = 0; i < 10000; ++i) {
        const double r = random.NextDouble();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        ++tenths[static_cast<int>(r * 10)];
    }
    for (int n : tenths) {
        EXPECT_GT(n, 850);
        EXPECT_LT(n, 1150);
    }
}

}  // namespace
