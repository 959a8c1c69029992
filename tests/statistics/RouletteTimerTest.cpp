// The round timer on the virtual clock: its 18 segments made at creation, going out from the
// right while the time runs down, the elapsed state, and starting, pausing and resetting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DisplaysTestScene.h"
#include "platform/core/Node.h"
#include "statistics/RouletteTimerScript.h"

namespace {

class RouletteTimerTest : public DisplaysTestScene {
protected:
    RouletteTimerTest() {
        Load(R"({"name": "Timer", "components": [{"type": "RouletteTimerScript",
                 "TimerSegmentPrefab": "templates/displays/TimerSegment", "Seconds": 36}]})");
        timer = engine.Find("/Timer")->GetComponent<RouletteTimerScript>();
    }
    // How many segments show; they must be the leftmost ones.
    int Lit() {
        int lit = 0;
        bool gap = false;
        for (const Ref<Node>& s : timer->mTimerSegList) {
            const bool on = s->ActiveSelf();
            EXPECT_FALSE(on && gap) << "a segment shows right of one that is out";
            gap = gap || !on;
            lit += on;
        }
        return lit;
    }

    RouletteTimerScript* timer = nullptr;
};

TEST_F(RouletteTimerTest, CreationMakesEighteenSegmentsLeftToRight) {
    Node& node = engine.Find("/Timer")[0];
    ASSERT_EQ(timer->mTimerSegList.size(), 18u);
    ASSERT_EQ(node.ChildCount(), 18u);
    for (size_t i = 0; i < 18; ++i) {
        Node* s = timer->mTimerSegList[i].Get();
        ASSERT_TRUE(s);
        EXPECT_EQ(s->Parent(), &node);
        EXPECT_FLOAT_EQ(s->LocalPosition().x, -68.0f + 8.0f * static_cast<float>(i));
        EXPECT_FLOAT_EQ(s->LocalPosition().y, 0.0f);
        EXPECT_FLOAT_EQ(s->LocalPosition().z, -5.0f);
    }
    EXPECT_FLOAT_EQ(timer->RemainingSeconds(), 36.0f);
    EXPECT_FALSE(timer->IsRunning());
    EXPECT_FALSE(timer->IsTimeElapsed());
    EXPECT_EQ(Lit(), 18);
    ExpectCleanLog();
}

TEST_F(RouletteTimerTest, SegmentsGoOutFromTheRightUntilTheTimeIsUp) {
    // 36 s: a segment goes out every 2 s, the first once 2 s have passed.
    struct Step {
        double at;  // seconds since the start
        int lit;
    };
    const Step steps[] = {{0, 18}, {1.0, 18}, {1.9, 18}, {2.5, 17}, {19.0, 9}, {35.5, 1}, {36.1, 0}};
    timer->StartTimer();
    EXPECT_TRUE(timer->IsRunning());
    double now = 0;
    for (const Step& s : steps) {
        RunSeconds(s.at - now);
        now = s.at;
        SCOPED_TRACE("after " + std::to_string(s.at) + " s");
        EXPECT_EQ(Lit(), s.lit);
        EXPECT_NEAR(timer->RemainingSeconds(), std::max(0.0, 36.0 - s.at), 2 * kFrame);
        EXPECT_EQ(timer->IsTimeElapsed(), s.lit == 0);
        EXPECT_EQ(timer->IsRunning(), s.lit != 0);
    }
    EXPECT_EQ(timer->RemainingSeconds(), 0.0f);
    // Elapsed, it stays so; the next round's Reset fills it again.
    RunSeconds(1);
    EXPECT_EQ(Lit(), 0);
    timer->Reset();
    EXPECT_EQ(Lit(), 18);
    EXPECT_FLOAT_EQ(timer->RemainingSeconds(), 36.0f);
    EXPECT_FALSE(timer->IsTimeElapsed());
    ExpectCleanLog();
}

TEST_F(RouletteTimerTest, StartWhileRunningPauseAndReset) {
    timer->StartTimer();
    RunSeconds(1);
    timer->StartTimer();  // no second countdown, no fresh start
    RunSeconds(4);
    EXPECT_NEAR(timer->RemainingSeconds(), 31.0, 2 * kFrame);
    EXPECT_EQ(Lit(), 16);

    timer->PauseTimer();
    EXPECT_FALSE(timer->IsRunning());
    const float left = timer->RemainingSeconds();
    RunSeconds(3);
    EXPECT_EQ(timer->RemainingSeconds(), left);
    EXPECT_EQ(Lit(), 16);

    timer->StartTimer();  // goes on from the time left
    RunSeconds(1);
    EXPECT_TRUE(timer->IsRunning());
    EXPECT_NEAR(timer->RemainingSeconds(), left - 1.0, 2 * kFrame);

    timer->Reset();  // stops it and fills it again
    EXPECT_FALSE(timer->IsRunning());
    EXPECT_EQ(Lit(), 18);
    RunSeconds(2);
    EXPECT_FLOAT_EQ(timer->RemainingSeconds(), 36.0f);
    EXPECT_EQ(Lit(), 18);
    ExpectCleanLog();
}

}  // namespace
