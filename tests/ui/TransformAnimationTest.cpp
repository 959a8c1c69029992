// Transform animations on the virtual clock (1/60 s a frame): linear moves that arrive on the
// frame their speed says and hand the rest of that frame to the next move, glides that brake to
// a standstill, and damped springs that decay, stop and restart at their limit.
#include "ui/TransformAnimationScript.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace {

using Ani = TransformAnimationScript;
constexpr float kFrame = 1.0f / 60.0f;

// The receiver of both messages: what came in which frame, and what to do at a stop.
class AniListener : public Component {
public:
    std::vector<std::string> got;
    std::function<void(Ani*)> onStopped;
    const MessageMap& Messages() const override {
        static const MessageMap map = MessageMap(Component::Messages())
                                          .On("OnTransformAni", &AniListener::OnTransformAni)
                                          .On("OnTransformAniStopped", &AniListener::OnTransformAniStopped);
        return map;
    }
    void OnTransformAni(Ani* /*ani*/) { got.push_back("ani@" + std::to_string(Time::FrameCount())); }
    void OnTransformAniStopped(Ani* ani) {
        got.push_back("stopped@" + std::to_string(Time::FrameCount()));
        if (onStopped) onStopped(ani);
    }
    int Count(const std::string& what) const {
        int n = 0;
        for (const std::string& s : got)
            n += s.starts_with(what + "@");
        return n;
    }
};

class TransformAnimationTest : public ::testing::Test {
protected:
    TransformAnimationTest() {
        engine.RunFrame();
        Node* receiver = scene.CreateNode("Receiver");
        listener = receiver->AddComponent<AniListener>();
        moved = scene.CreateNode("Moved");
        ani = moved->AddComponent<Ani>();
        ani->OnTransformAni = Ref<Node>(receiver);
        ani->OnTransformAniStopped = Ref<Node>(receiver);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.RunFrame();
    }
    // Runs frames until the movement ends; answers how many it took (-1: not within `limit`).
    int FramesUntilStopped(int limit) {
        for (int i = 1; i <= limit; ++i) {
            engine.RunFrame();
            if (!ani->IsMovingFlag()) return i;
        }
        return -1;
    }

    Engine engine;
    Scene& scene = engine.NewScene("t");
    AniListener* listener = nullptr;
    Node* moved = nullptr;
    Ani* ani = nullptr;
};

TEST_F(TransformAnimationTest, TheOwnObjectIsMovedUnlessAnotherIsSet) {
    EXPECT_EQ(ani->TransformObj.Get(), moved);
}

TEST_F(TransformAnimationTest, AMoveToWhereItIsEndsInTheSameCall) {
    moved->Position({7, 8, 9});
    ani->LinearVelocity = 100;
    const std::string now = std::to_string(Time::FrameCount());
    ani->MoveTo({7, 8, 9});
    EXPECT_FALSE(ani->IsMovingFlag());
    EXPECT_EQ(listener->got, (std::vector<std::string>{"ani@" + now, "stopped@" + now}));
    Frames(2);
    EXPECT_EQ(listener->got.size(), 2u) << "an idle animation sends nothing";
}

TEST_F(TransformAnimationTest, ALinearMoveArrivesOnTheFrameItsSpeedSays) {
    // 100 units a second is 5/3 of a unit a frame: the frame whose step reaches the target ends
    // the move there, and the part of the step beyond it is left for the next move.
    struct Case {
        float distance;
        int frames;       // the frame of arrival, counted from the one after MoveTo
        float remaining;  // seconds of that frame beyond the target
    };
    const Case cases[] = {{0.5f, 1, 0.7f * kFrame}, {25.5f, 16, 0.7f * kFrame}, {49.0f, 30, 0.6f * kFrame}};
    for (const Case& c : cases) {
        SCOPED_TRACE("distance " + std::to_string(c.distance));
        moved->Position({10, 20, 0});
        listener->got.clear();
        ani->LinearVelocity = 100;
        ani->MoveToX(10 + c.distance);
        EXPECT_EQ(ani->MoveTo(), glm::vec3(10 + c.distance, 20, 0));
        EXPECT_EQ(ani->MoveDistance(), glm::vec3(c.distance, 0, 0));
        EXPECT_EQ(ani->MoveType(), Ani::EnumMoveType::MT_TO);
        EXPECT_EQ(FramesUntilStopped(100), c.frames);
        EXPECT_EQ(moved->Position(), glm::vec3(10 + c.distance, 20, 0)) << "placed exactly on the target";
        EXPECT_NEAR(ani->RemainingDtime(), c.remaining, 1e-5f);
        EXPECT_EQ(listener->Count("ani"), c.frames + 1) << "the step at once, then one a frame";
        EXPECT_EQ(listener->got.back(), "stopped@" + std::to_string(Time::FrameCount()));
        Frames(1);
        EXPECT_EQ(ani->RemainingDtime(), 0.0f) << "the left-over time is only for this frame";
    }
}

TEST_F(TransformAnimationTest, AMoveStartedAtTheStopUsesTheRestOfThatFrame) {
    // The first move arrives with 0.6 of a frame to spare; the next one, started from the stop
    // message, covers 100 x 0.6 / 60 = 1 unit at once and makes no second step in that frame.
    moved->Position({0, 0, 0});
    ani->LinearVelocity = 100;
    bool chained = false;
    listener->onStopped = [&](Ani* a) {
        if (chained) return;
        chained = true;
        a->MoveDistance({0, 10, 0});
    };
    ani->MoveTo({49, 0, 0});
    Frames(30);
    ASSERT_TRUE(chained);
    EXPECT_EQ(ani->MoveType(), Ani::EnumMoveType::MT_TO);
    EXPECT_EQ(ani->StartPosition(), glm::vec3(49, 0, 0));
    EXPECT_EQ(ani->MoveTo(), glm::vec3(49, 10, 0));
    EXPECT_NEAR(moved->Position().y, 1.0f, 1e-4f);
    Frames(1);
    EXPECT_NEAR(moved->Position().y, 1.0f + 100 * kFrame, 1e-4f);
    EXPECT_EQ(FramesUntilStopped(10), 5);
    EXPECT_EQ(moved->Position(), glm::vec3(49, 10, 0));
    EXPECT_EQ(listener->Count("stopped"), 2);
}

TEST_F(TransformAnimationTest, AMoveStartedInAFrameMakesNoRegularStepInIt) {
    // Started before the animation's own step of the frame (it steps after every frame here).
    ani->UpdateType = Ani::EnumUpdateType::UT_LATE;
    ani->LinearVelocity = 60;
    struct Starter : Component {
        Ani* ani = nullptr;
        void Update() override {
            if (ani) ani->MoveTo({100, 0, 0});
            ani = nullptr;
        }
    };
    scene.CreateNode("Starter")->AddComponent<Starter>()->ani = ani;
    Frames(1);
    EXPECT_TRUE(ani->IsMovingFlag());
    EXPECT_EQ(moved->Position(), glm::vec3(0, 0, 0));
    Frames(1);
    EXPECT_NEAR(moved->Position().x, 1.0f, 1e-5f);
}

TEST_F(TransformAnimationTest, PhysicsStepsStepByTheSmoothedFrameTime) {
    // 50 physics steps a second, each of the smoothed frame time (1/60 s), not of its own 1/50 s.
    struct StepCounter : Component {
        int steps = 0;
        void FixedUpdate() override { ++steps; }
    };
    auto* counter = scene.CreateNode("Counter")->AddComponent<StepCounter>();
    ani->UpdateType = Ani::EnumUpdateType::UT_FIXED;
    ani->LinearVelocity = 60;
    ani->MoveTo({1000, 0, 0});
    Frames(60);
    EXPECT_GE(counter->steps, 49);
    EXPECT_NEAR(moved->Position().x, static_cast<float>(counter->steps), 1e-3f);
}

TEST_F(TransformAnimationTest, AGlideBrakesToAStandstillAndKeepsMovingUntilStopped) {
    // 100 units a second less 300 a second per second: 5 less every frame, zero after 20.
    ani->LinearVelocity = 100;
    ani->LinearAcc = -300;
    ani->MinLinearVelocity = 0;
    ani->MoveTo({500, 0, 0});
    Frames(25);
    EXPECT_NEAR(moved->Position().x, 950.0f / 60.0f, 1e-3f);
    EXPECT_EQ(ani->LinearVelocity, 0.0f);
    EXPECT_EQ(ani->CurLinearVelocity(), 0.0f);
    EXPECT_TRUE(ani->IsMovingFlag());
    EXPECT_EQ(listener->Count("ani"), 26);
    EXPECT_EQ(listener->Count("stopped"), 0);
    const glm::vec3 at = moved->Position();
    ani->Stop();
    EXPECT_FALSE(ani->IsMovingFlag());
    EXPECT_EQ(listener->Count("stopped"), 1);
    EXPECT_EQ(moved->Position(), at) << "a stop ends the move where it is";
}

TEST_F(TransformAnimationTest, TheSpeedFadesTowardTheWantedOne) {
    // The actual speed climbs to 100 by 600 a second: 10, 20, ... units a second, frame by frame.
    ani->LinearVelocity = 100;
    ani->LinearFadeAcc = 600;
    ani->MoveTo({1000, 0, 0});
    const float expected[] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 100};
    float x = 0;
    for (float speed : expected) {
        Frames(1);
        x += speed * kFrame;
        EXPECT_NEAR(ani->CurLinearVelocity(), speed, 1e-3f);
        EXPECT_NEAR(moved->Position().x, x, 1e-3f);
    }
}

TEST_F(TransformAnimationTest, LocalPositionsMoveTheObjectWithinItsParent) {
    Node* parent = scene.CreateNode("Parent");
    parent->Position({100, 0, 0});
    moved->SetParent(parent);
    moved->LocalPosition({0, 0, 0});
    ani->UseLocalPositionFlag = true;
    ani->LinearVelocity = 6000;
    ani->MoveTo({50, 0, 0});
    Frames(1);
    EXPECT_EQ(moved->LocalPosition(), glm::vec3(50, 0, 0));
    EXPECT_EQ(moved->Position(), glm::vec3(150, 0, 0));
}

TEST_F(TransformAnimationTest, ASpringDecaysAndStopsAfterItsDuration) {
    // Amplitude 10 down to 0.25 in 1 s: tau = 1 / ln 40. From phase 90 it starts at full swing.
    moved->Position({0, 100, 0});
    ani->SpringMaxAmp = 10;
    ani->SpringMinAmp = 0.25f;
    ani->SpringDuration = 1;
    ani->SpringFreq = 2;
    ani->SpringPhase = 90;
    ani->SpringDirection = {0, 2, 0};
    ani->Spring();
    EXPECT_EQ(ani->MoveType(), Ani::EnumMoveType::MT_SPRING);
    EXPECT_NEAR(moved->Position().y, 110.0f, 1e-4f);
    const float tau = 1.0f / std::log(40.0f);
    EXPECT_NEAR(tau, 0.271f, 1e-3f);
    for (int frame = 1; frame <= 57; ++frame) {
        Frames(1);
        const float t = frame * kFrame;
        const float s = 10 * std::exp(-t / tau) * std::sin(1.5707963f + 6.2831853f * 2 * t);
        ASSERT_NEAR(moved->Position().y, 100 + s, 1e-3f) << "frame " << frame;
        ASSERT_TRUE(ani->IsMovingFlag()) << "frame " << frame;
    }
    const int more = FramesUntilStopped(10);
    EXPECT_GE(more, 3);  // about one second in all
    EXPECT_LE(more, 5);
    EXPECT_EQ(moved->Position(), glm::vec3(0, 100, 0)) << "it rests where it started";
    EXPECT_EQ(ani->CurLinearVelocity(), 0.0f);
    EXPECT_EQ(listener->Count("stopped"), 1);
}

TEST_F(TransformAnimationTest, ASpringBeyondItsLimitRestartsThereOnTheSideOfItsAmplitude) {
    // The restart takes the limit with the sign of the start amplitude, at phase 90 degrees,
    // whichever way the swing overshot. A negative amplitude is below SpringMinAmp: it ends at once.
    struct Case {
        float maxAmp;
        float phase;
        float offset;  // where the start puts it
        bool moving;
    };
    const Case cases[] = {{10, 90, 4, true}, {10, 270, 4, true}, {3, 90, 3, true}, {-10, 90, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("amplitude " + std::to_string(c.maxAmp) + ", phase " + std::to_string(c.phase));
        moved->Position({0, 0, 0});
        ani->SpringMaxAmp = c.maxAmp;
        ani->SpringLimitAmp = -4;  // taken as 4
        ani->SpringPhase = c.phase;
        ani->SpringDirection = {1, 0, 0};
        ani->Spring();
        EXPECT_EQ(ani->SpringLimitAmp, 4.0f);
        EXPECT_NEAR(moved->Position().x, c.offset, 1e-4f);
        EXPECT_EQ(ani->IsMovingFlag(), c.moving);
        ani->Stop();
    }
}

TEST_F(TransformAnimationTest, ASpringFromAVelocitySwingsOutAlongIt) {
    // Energy 1/2 x 30^2 in a spring of constant 2: amplitude 15, out toward -y from rest.
    ani->SpringDuration = 1;
    ani->SpringFreq = 1;
    ani->Spring({0, -30, 0}, 2);
    EXPECT_EQ(moved->Position(), glm::vec3(0, 0, 0)) << "phase 0 starts at rest";
    Frames(1);
    const float tau = -1.0f / std::log(0.25f / 15.0f);
    const float s = 15 * std::exp(-kFrame / tau) * std::sin(6.2831853f * kFrame);
    EXPECT_NEAR(moved->Position().y, -s, 1e-4f);
    EXPECT_NEAR(ani->CurLinearVelocity(), s / kFrame, 1e-2f);
    // No spring constant to speak of: no swing at all.
    ani->Spring({0, -30, 0}, 0);
    EXPECT_FALSE(ani->IsMovingFlag());
}

TEST_F(TransformAnimationTest, TheTimeLeftBeyondAPointIsThePartOfTheFrameAfterIt) {
    Frames(1);  // a frame of 1/60 s behind it
    struct Case {
        glm::vec3 start, cur, end;
        float expected;  // the left-over time afterwards, from 0.5 before
    };
    const Case cases[] = {
        {{0, 0, 0}, {6, 0, 0}, {10, 0, 0}, 0.4f * kFrame},  // 4 of 10 units beyond
        {{0, 0, 0}, {10, 0, 0}, {10, 0, 0}, 0.0f},          // at the end: nothing left
        {{0, 0, 0}, {12, 0, 0}, {10, 0, 0}, 0.5f},          // past the end: left as it was
        {{3, 3, 3}, {3, 3, 3}, {3, 3, 3}, 0.5f},            // no way at all
    };
    for (const Case& c : cases) {
        ani->SetRemainingDtime(0.5f);
        ani->SetRemainingDtime(c.start, c.cur, c.end);
        EXPECT_NEAR(ani->RemainingDtime(), c.expected, 1e-6f);
    }
    ani->SetRemainingDtime(-1.0f);
    EXPECT_EQ(ani->RemainingDtime(), 0.5f) << "a negative time is ignored";
}

}  // namespace
