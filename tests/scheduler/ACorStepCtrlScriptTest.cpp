// Step control: a body held at the step number set from outside.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "scheduler/ACorStepCtrlScript.h"

namespace {

// Writes its step number at each step; counts how often it began. A body of `length` steps
// ends by itself after them (0: never).
Routine Animate(std::vector<int>* steps, int* starts, int length) {
    ++*starts;
    for (int i = 1; length == 0 || i <= length; ++i) {
        steps->push_back(i);
        co_yield nullptr;
    }
}

class StepAnimation : public ACorStepCtrlScript {
public:
    explicit StepAnimation(int length = 0) : mLength(length) {}
    int Step() const { return mSteps.empty() ? 0 : mSteps.back(); }
    const std::shared_ptr<CoroutineProperties>& Corp() const { return mAniCorp; }
    std::vector<int> mSteps;
    int mStarts = 0;

protected:
    RoutineBody ControlledCoR() override {
        return [this] { return Animate(&mSteps, &mStarts, mLength); };
    }

private:
    int mLength;
};

}  // namespace

TEST(ACorStepCtrlScriptTest, TheBodyStandsAtTheWantedStep) {
    struct Move {
        int to;
        int step;    // where the body stands afterwards
        int starts;  // how often it has begun by then
        bool active;
    };
    // 0 -> 3 starts and runs two passes; 3 -> 5 two passes; 5 -> 3 begins again and runs two;
    // 1 begins again only; 0 and below stop; a stopped body begins again before stepping on.
    const Move moves[] = {{3, 3, 1, true},  {5, 5, 1, true},   {3, 3, 2, true}, {1, 1, 3, true},
                          {0, 1, 3, false}, {-4, 1, 3, false}, {2, 2, 4, true}};
    StepAnimation ani;
    for (const Move& m : moves) {
        SCOPED_TRACE(m.to);
        const size_t before = ani.mSteps.size();
        ani.SetStepNr(m.to);
        EXPECT_EQ(ani.StepNr, m.to);
        EXPECT_EQ(ani.Step(), m.step);
        EXPECT_EQ(ani.mStarts, m.starts);
        EXPECT_EQ(ani.Corp()->IsActive(), m.active);
        if (m.to == 5) {
            EXPECT_EQ(ani.mSteps.size(), before + 2);
        }
    }
}

TEST(ACorStepCtrlScriptTest, TheOffsetCountsAndAnOffsetPassedInIsForThatCallOnly) {
    StepAnimation ani;
    ani.StepNrOffset = 2;
    ani.SetStepNr(1);
    EXPECT_EQ(ani.Step(), 3);
    ani.SetStepNr(1, 4);
    EXPECT_EQ(ani.Step(), 5);
    EXPECT_EQ(ani.StepNr, 1);
    EXPECT_EQ(ani.StepNrOffset, 2);
    ani.SetStepNr(3, -10);
    EXPECT_FALSE(ani.Corp()->IsActive());
}

TEST(ACorStepCtrlScriptTest, ABodyThatHasEndedBeginsAgainBeforeSteppingOn) {
    StepAnimation ani(2);
    ani.SetStepNr(3);  // the third pass runs the body to its end
    EXPECT_FALSE(ani.Corp()->IsActive());
    ani.SetStepNr(4);
    EXPECT_EQ(ani.mStarts, 2);
    EXPECT_EQ(ani.mSteps, (std::vector<int>{1, 2, 1, 2}));
}

TEST(ACorStepCtrlScriptTest, TheComponentFollowsStepNrEveryFrameAndDisposesOnDestroy) {
    Engine engine;
    Node* node = engine.ActiveScene().CreateNode("ani");
    auto* ani = node->AddComponent<StepAnimation>();
    ani->StepNr = 4;
    engine.RunFrame();
    EXPECT_EQ(ani->Step(), 4);
    ani->StepNr = 2;
    engine.RunFrame();
    EXPECT_EQ(ani->Step(), 2);
    const auto corp = ani->Corp();
    engine.DestroyImmediate(*node);
    EXPECT_FALSE(corp->IsActive());
    EXPECT_EQ(corp->CoroutineSchedulerId(), 0u);
}
