// The wait objects: what a task yields decides when it runs on.
#include <stdexcept>

#include "SchedulerTestSupport.h"
#include "platform/core/Log.h"
#include "scheduler/YIBreak.h"
#include "scheduler/YIGetCorps.h"
#include "scheduler/YIReturn.h"
#include "scheduler/YIStartCoroutine.h"
#include "scheduler/YIStartStandAloneCoroutine.h"
#include "scheduler/YIWaitForFixedUpdate.h"
#include "scheduler/YIWaitForLateUpdate.h"
#include "scheduler/YIWaitForOnRenderObject.h"
#include "scheduler/YIWaitForSeconds.h"
#include "scheduler/YIWaitForSecondsRealTime.h"
#include "scheduler/YIWaitForWWW.h"

namespace {

// Yields `wait`, then writes "resumed" and waits for ever.
Routine YieldOnce(Trace* trace, std::shared_ptr<IYieldInstruction> wait) {
    // The first step runs inside StartCoroutine, so this entry is in the trace before a frame has
    // passed. A test that sees "yields" alone therefore knows that the task has started and that
    // the wait holds it.
    trace->push_back("yields");
    co_yield wait;
    trace->push_back("resumed");
    // The task must not end after resuming. Tests look at IsActive(), and stop or pause the
    // record, after this point, and a finished task would have left the scheduler.
    for (;;)
        co_yield nullptr;
}

// Writes its name at each resume and has no end of its own, so it becomes inactive only when
// something stops it. That is what lets a test tell a stopped child from one that ran out.
Routine Forever(Trace* trace, std::string name) {
    for (;;) {
        trace->push_back(name);
        co_yield nullptr;
    }
}

// The co_return makes this a coroutine although it yields nothing. It ends in its first step,
// without needing an update.
Routine Once(Trace* trace, std::string name) {
    trace->push_back(name);
    co_return;
}

// Needs one resume more than `steps` to end. With steps = 2 the start writes "c1", the next turn
// "c2" and the third "c end".
Routine Steps(Trace* trace, std::string name, int steps) {
    for (int i = 1; i <= steps; ++i) {
        trace->push_back(name + std::to_string(i));
        co_yield nullptr;
    }
    trace->push_back(name + " end");
}

class WaitTest : public SchedulerTest {
protected:
    // Starts a task that yields `wait` and answers how many frames pass until it resumes, or -1
    // when it has not resumed within `limit` frames.
    int FramesUntilResumed(std::shared_ptr<IYieldInstruction> wait, int limit = 200) {
        // Each call has its own trace and scheduler, so several calls in one test do not mix. The
        // trace is declared before the scheduler and so is destroyed after it, because the task
        // keeps a pointer to it.
        Trace t;
        auto s = CoroutineScheduler::Create();
        s->StartCoroutine([&t, wait] { return YieldOnce(&t, wait); });
        for (int frame = 1; frame <= limit; ++frame) {
            Frame(s);
            // The trace is first looked at after a whole frame, so 1 is the smallest answer.
            // back() needs an entry to be there, and the "yields" written during StartCoroutine
            // provides it.
            if (t.back() == "resumed") return frame;
        }
        return -1;
    }
};

// A request whose end the test decides by setting mDone, so the wait can be watched on both sides
// of that moment.
class FakeRequest : public YIWaitForWWW::IRequest {
public:
    bool IsDone() const override { return mDone; }
    bool mDone = false;
};

}  // namespace

TEST_F(WaitTest, YIBreakEndsTheTaskAtOnceWithItsReturnValue) {
    // The lambda captures nothing and takes the trace as a parameter. Parameters are copied into
    // the coroutine's frame, while captures would stay in the lambda object and be lost to a
    // coroutine that outlives it.
    auto body = [](Trace* trace) -> Routine {
        trace->push_back("before");
        co_yield std::make_shared<YIBreak>(std::any(std::string("bust")));
        trace->push_back("never");
    };
    // NewCoroutine makes the record without running it, so the finish handler can be attached
    // first. The break ends the task within its first step, and a handler added after
    // StartCoroutine would come too late.
    CorpPtr corp = CoroutineScheduler::NewCoroutine([this, body] { return body(&trace); });
    OnFinished(corp, "finished");
    cors->RestartCoroutine(corp);
    // No frame has passed: the body, the break and the finish handler have all run inside
    // RestartCoroutine.
    EXPECT_EQ(trace, (Trace{"before", "finished"}));
    EXPECT_FALSE(corp->IsActive());
    EXPECT_EQ(std::any_cast<std::string>(corp->ReturnValue()), "bust");
    EXPECT_TRUE(cors->GetCorpsList().empty());
}

TEST_F(WaitTest, YIReturnRunsOnOrWaitsForTheNextNormalUpdate) {
    // The second argument chooses between running on within the same step (false) and waiting for
    // a NORMAL update (true). In both cases the first argument becomes the record's return value.
    auto runOn = std::make_shared<YIReturn>(std::any(1), false);
    CorpPtr corp = cors->StartCoroutine([this, runOn] { return YieldOnce(&trace, runOn); });
    EXPECT_EQ(trace, (Trace{"yields", "resumed"}));
    EXPECT_EQ(std::any_cast<int>(corp->ReturnValue()), 1);

    trace.clear();
    auto waits = std::make_shared<YIReturn>(std::any(2), true);
    CorpPtr waiting = cors->StartCoroutine([this, waits] { return YieldOnce(&trace, waits); });
    // The value can be read from the record while the task is still waiting, before any update
    // reaches it.
    EXPECT_EQ(std::any_cast<int>(waiting->ReturnValue()), 2);
    // Updates of another kind are sent to the record directly and must leave it waiting; the
    // NORMAL one then releases it.
    cors->UpdateCoroutine(waiting, UpdateType::START);
    cors->UpdateCoroutine(waiting, UpdateType::FIXED);
    EXPECT_EQ(trace, (Trace{"yields"}));
    cors->UpdateCoroutine(waiting, UpdateType::NORMAL);
    EXPECT_EQ(trace, (Trace{"yields", "resumed"}));

    waits->returnValue(std::any(3));
    EXPECT_EQ(std::any_cast<int>(waits->returnValue()), 3);
}

// Each of these waits for one kind of update and ignores the others.
TEST_F(WaitTest, UpdateKindWaitsResumeAtTheirKindOnly) {
    struct Case {
        const char* name;
        std::shared_ptr<IYieldInstruction> wait;
        UpdateType kind;
    };
    const Case cases[] = {
        {"YIWaitForFixedUpdate", std::make_shared<YIWaitForFixedUpdate>(), UpdateType::FIXED},
        {"YIWaitForLateUpdate", std::make_shared<YIWaitForLateUpdate>(), UpdateType::LATE},
        {"YIWaitForOnRenderObject", std::make_shared<YIWaitForOnRenderObject>(), UpdateType::ONRENDEROBJECT},
    };
    const UpdateType all[] = {UpdateType::NORMAL, UpdateType::LATE, UpdateType::FIXED,
                              UpdateType::ONRENDEROBJECT};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Trace t;
        auto s = CoroutineScheduler::Create();
        s->StartCoroutine([&t, wait = c.wait] { return YieldOnce(&t, wait); });
        // Three rounds of the three other kinds make nine updates that must not resume the task.
        // One update of its own kind then does, which shows that the earlier ones neither released
        // the wait nor used it up.
        for (int round = 0; round < 3; ++round)
            for (UpdateType kind : all)
                if (kind != c.kind) s->Update(kind);
        EXPECT_EQ(t, (Trace{"yields"}));
        s->Update(c.kind);
        EXPECT_EQ(t, (Trace{"yields", "resumed"}));
    }
}

TEST_F(WaitTest, YIWaitForSecondsEndsAtTheFirstNormalUpdateWithTheTimePassed) {
    struct Case {
        float seconds;
        int frames;  // of 1/60 s
    };
    // A wait ends at the first frame whose total reaches its length: 0.06 s is 3.6 frames of 1/60
    // s, so it takes 4. Zero and negative lengths still cost one frame, since the wait is tested
    // at an update and not when it is yielded.
    const Case cases[] = {{0.5f, 30}, {1.5f, 90}, {0.06f, 4}, {0.2f, 12}, {0.0f, 1}, {-1.0f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(FramesUntilResumed(std::make_shared<YIWaitForSeconds>(c.seconds)), c.frames);
        EXPECT_EQ(FramesUntilResumed(std::make_shared<YIWaitForSecondsRealTime>(c.seconds)), c.frames);
    }
}

TEST_F(WaitTest, OnlyTheScaledWaitFollowsTheTimeScale) {
    // At half speed a frame adds only 1/120 s of scaled time, so 0.5 s takes 60 frames instead of
    // 30. At scale 0 scaled time stands still, and the 200-frame limit gives -1, while the
    // real-time wait still ends at frame 30.
    Time::TimeScale(0.5f);
    EXPECT_EQ(FramesUntilResumed(std::make_shared<YIWaitForSeconds>(0.5f)), 60);
    EXPECT_EQ(FramesUntilResumed(std::make_shared<YIWaitForSecondsRealTime>(0.5f)), 30);
    Time::TimeScale(0.0f);
    EXPECT_EQ(FramesUntilResumed(std::make_shared<YIWaitForSeconds>(0.5f)), -1);
    EXPECT_EQ(FramesUntilResumed(std::make_shared<YIWaitForSecondsRealTime>(0.5f)), 30);
}

TEST_F(WaitTest, TimedWaitsAreTestedAtNormalUpdatesOnly) {
    auto wait = std::make_shared<YIWaitForSeconds>(0.1f);
    cors->StartCoroutine([this, wait] { return YieldOnce(&trace, wait); });
    // The clock passes the 0.1 s before any update is sent, so from here only the kind of update
    // can hold the task back.
    clock.AdvanceFrame(0.2);
    cors->Update(UpdateType::FIXED);
    cors->Update(UpdateType::LATE);
    EXPECT_EQ(trace, (Trace{"yields"}));
    cors->Update(UpdateType::NORMAL);
    EXPECT_EQ(trace, (Trace{"yields", "resumed"}));
}

TEST_F(WaitTest, ACallbackOrBreakEndsTheWaitEarlyAndTheCallbackHasTheLastWord) {
    auto answer = std::make_shared<bool>(false);
    // The wait of 10 s is 600 frames, more than the helper's default limit of 200. A resume in
    // this test therefore comes from the callback or from Break(), not from the time running out.
    auto asked = std::make_shared<YIWaitForSeconds>(10.0f, [answer] { return *answer; });
    EXPECT_EQ(FramesUntilResumed(asked, 5), -1);
    *answer = true;
    EXPECT_EQ(FramesUntilResumed(std::make_shared<YIWaitForSeconds>(10.0f, [answer] { return *answer; })), 1);

    // Break() is called before the wait is yielded and is still honoured, though only at the first
    // frame's update.
    auto broken = std::make_shared<YIWaitForSecondsRealTime>(10.0f);
    broken->Break();
    EXPECT_EQ(FramesUntilResumed(broken), 1);

    // A callback that answers false outranks Break(), so the task stays held for all five frames.
    auto overruled = std::make_shared<YIWaitForSeconds>(10.0f, [] { return false; });
    overruled->Break();
    EXPECT_EQ(FramesUntilResumed(overruled, 5), -1);
}

// The wait object keeps its measured time after it has ended. The first yield takes 60 frames for
// 1 s; the second finds that second already counted and resumes one frame later, at frame 61. A
// task that wants a full new wait needs a new object.
TEST_F(WaitTest, YieldingTheSameTimedWaitAgainCountsTheTimeAlreadyMeasured) {
    auto body = [](Trace* trace, std::shared_ptr<YIWaitForSeconds> wait) -> Routine {
        co_yield wait;
        trace->push_back("first");
        co_yield wait;
        trace->push_back("second");
    };
    auto wait = std::make_shared<YIWaitForSeconds>(1.0f);
    cors->StartCoroutine([this, body, wait] { return body(&trace, wait); });
    Frames(59);
    EXPECT_TRUE(trace.empty());
    Frame();
    EXPECT_EQ(trace, (Trace{"first"}));
    Frame();
    EXPECT_EQ(trace, (Trace{"first", "second"}));
}

TEST_F(WaitTest, TimeRunsOnWhileTheTaskIsHeld) {
    auto wait = std::make_shared<YIWaitForSeconds>(0.5f);
    CorpPtr corp = cors->StartCoroutine([this, wait] { return YieldOnce(&trace, wait); });
    // Ten frames before the hold and thirty during it make 40/60 s, more than the 0.5 s asked for.
    // One frame after the release is then enough, although the task was free for only 11 frames;
    // if the hold stopped the time, 30 free frames would be needed.
    Frames(10);
    CoroutineScheduler::PauseCoroutine(corp, true);
    Frames(30);
    EXPECT_EQ(trace, (Trace{"yields"}));
    CoroutineScheduler::PauseCoroutine(corp, false);
    Frame();
    EXPECT_EQ(trace, (Trace{"yields", "resumed"}));
}

TEST_F(WaitTest, AChildThatEndsInItsFirstStepLetsTheWaitingParentRunOn) {
    // The last argument makes the parent wait for the child. As the child ends in its first step,
    // there is nothing left to wait for and the parent runs on inside StartCoroutine.
    auto start = std::make_shared<YIStartCoroutine>([this] { return Once(&trace, "child"); }, true);
    cors->StartCoroutine([this, start] { return YieldOnce(&trace, start); });
    EXPECT_EQ(trace, (Trace{"yields", "child", "resumed"}));
}

TEST_F(WaitTest, AWaitingParentGoesOnAtTheNormalUpdateThatFindsItsChildEnded) {
    auto start = std::make_shared<YIStartCoroutine>([this] { return Steps(&trace, "c", 2); }, true);
    CorpPtr parent = cors->StartCoroutine([this, start] { return YieldOnce(&trace, start); });
    EXPECT_EQ(trace, (Trace{"yields", "c1"}));
    // Once yielded, the start object gives access to the child's record and to the scheduler it
    // runs in.
    EXPECT_EQ(start->corp()->GetParentCorp(), parent);
    EXPECT_EQ(start->cors(), cors);
    Frame();
    Frame();
    // The child comes after its parent in the list: its end is seen at the next NORMAL update.
    EXPECT_EQ(trace, (Trace{"yields", "c1", "c2", "c end"}));
    // The child has ended by now, but a FIXED update does not make the parent look; the next
    // NORMAL one does.
    cors->Update(UpdateType::FIXED);
    EXPECT_EQ(trace.back(), "c end");
    Frame();
    EXPECT_EQ(trace.back(), "resumed");
}

// Without the wait flag both run side by side; only a child is stopped with its parent.
TEST_F(WaitTest, ChildrenStopWithTheirParentStandAloneTasksDoNot) {
    for (const bool child : {true, false}) {
        SCOPED_TRACE(child ? "YIStartCoroutine" : "YIStartStandAloneCoroutine");
        Trace t;
        auto s = CoroutineScheduler::Create();
        RoutineBody body = [&t] { return Forever(&t, "started"); };
        std::shared_ptr<YIStartStandAloneCoroutine> start =
            child ? std::make_shared<YIStartCoroutine>(body, false, LayerType::LAYER_3)
                  : std::make_shared<YIStartStandAloneCoroutine>(body, false, LayerType::LAYER_3);
        CorpPtr parent = s->StartCoroutine([&t, start] { return YieldOnce(&t, start); });
        // The new task takes its first step before the yielder runs on, and both happen within
        // StartCoroutine.
        EXPECT_EQ(t, (Trace{"yields", "started", "resumed"}));
        CorpPtr started = start->corp();
        EXPECT_EQ(started->PauseLayer(), LayerType::LAYER_3);
        // This link decides the outcome below: StopCoroutine(parent) also stops what is in the
        // child list, and a stand-alone task is not in it.
        EXPECT_EQ(parent->GetChildCorpList().size(), child ? 1u : 0u);
        Frame(s);
        EXPECT_TRUE(started->IsActive());

        s->StopCoroutine(parent);
        EXPECT_EQ(started->IsActive(), !child);
    }
}

// The frames go as follows. The start writes "c1". In frame 1 the parent yields the object again,
// which finishes the running child and restarts it with "c1"; the child's own turn then adds "c2".
// It ends in frame 2, and in frame 4 the parent yields the object for the third time.
TEST_F(WaitTest, YieldingTheSameStartObjectAgainRestartsTheSameRecord) {
    auto body = [](Trace* trace, std::shared_ptr<YIStartCoroutine> start) -> Routine {
        co_yield start;
        co_yield nullptr;
        co_yield start;  // the child still runs: it begins again
        co_yield nullptr;
        co_yield nullptr;
        co_yield nullptr;
        co_yield start;  // the child has left: it is adopted again, no longer as a child
        trace->push_back("done");
        for (;;)
            co_yield nullptr;
    };
    auto start = std::make_shared<YIStartCoroutine>([this] { return Steps(&trace, "c", 2); }, false);
    CorpPtr parent = cors->StartCoroutine([this, body, start] { return body(&trace, start); });
    CorpPtr childCorp = start->corp();
    OnFinished(childCorp, "c finished");
    EXPECT_EQ(trace, (Trace{"c1"}));
    Frame();
    EXPECT_EQ(trace, (Trace{"c1", "c finished", "c1", "c2"}));
    Frames(2);
    EXPECT_FALSE(childCorp->IsActive());
    EXPECT_TRUE(parent->GetChildCorpList().empty());
    trace.clear();
    Frame();
    // The same record is used again, but it has no parent now. Stopping the former parent
    // therefore leaves it running, unlike a child that is still linked.
    EXPECT_EQ(start->corp(), childCorp);
    EXPECT_EQ(trace, (Trace{"c1", "done"}));
    EXPECT_EQ(childCorp->GetParentCorp(), nullptr);
    cors->StopCoroutine(parent);
    EXPECT_TRUE(childCorp->IsActive());
}

TEST_F(WaitTest, AMissingBodyRunsTheStandAloneYielderOnAndEndsTheChildYielderWithAnError) {
    // The wait flag is set, yet with no body there is no task to wait for, so the yielder runs on
    // at once.
    auto alone = std::make_shared<YIStartStandAloneCoroutine>(RoutineBody{}, true);
    CorpPtr a = cors->StartCoroutine([this, alone] { return YieldOnce(&trace, alone); });
    EXPECT_EQ(trace, (Trace{"yields", "resumed"}));
    EXPECT_TRUE(a->IsActive());

    trace.clear();
    LogCapture log;
    auto child = std::make_shared<YIStartCoroutine>(RoutineBody{}, true);
    CorpPtr b = cors->StartCoroutine([this, child] { return YieldOnce(&trace, child); });
    EXPECT_EQ(trace, (Trace{"yields"}));
    EXPECT_FALSE(b->IsActive());
    // This has to be an ASSERT: rethrowing an empty exception pointer in the next line is
    // undefined behaviour.
    ASSERT_TRUE(b->CorException());
    EXPECT_THROW(std::rethrow_exception(b->CorException()), std::invalid_argument);
}

TEST_F(WaitTest, YIGetCorpsHandsTheTaskItsSchedulerAndRecord) {
    // The results go out through pointers to the test's locals. The task writes them in its first
    // step, inside StartCoroutine, while those locals are alive.
    auto body = [](Trace* trace, CorpPtr* seen, std::shared_ptr<CoroutineScheduler>* seenCors) -> Routine {
        auto corps = std::make_shared<YIGetCorps>();
        co_yield corps;
        *seen = corps->corp();
        *seenCors = corps->cors();
        trace->push_back("ran on");
        co_yield nullptr;
    };
    CorpPtr seen;
    std::shared_ptr<CoroutineScheduler> seenCors;
    CorpPtr corp =
        cors->StartCoroutine([this, body, &seen, &seenCors] { return body(&trace, &seen, &seenCors); });
    // The object is filled in before the task runs on, and yielding it costs no update.
    EXPECT_EQ(trace, (Trace{"ran on"}));
    EXPECT_EQ(seen, corp);
    EXPECT_EQ(seenCors, cors);
}

TEST_F(WaitTest, YIWaitForWWWEndsAtANormalUpdateOnceTheRequestIsDone) {
    // With no request there is nothing to wait for, but the wait still lasts until the first
    // frame's update.
    EXPECT_EQ(FramesUntilResumed(std::make_shared<YIWaitForWWW>(nullptr)), 1);

    auto request = std::make_shared<FakeRequest>();
    auto wait = std::make_shared<YIWaitForWWW>(request);
    cors->StartCoroutine([this, wait] { return YieldOnce(&trace, wait); });
    Frames(3);
    // The request is done from here on, but the FIXED update does not ask it; the frame after that
    // does.
    request->mDone = true;
    cors->Update(UpdateType::FIXED);
    EXPECT_EQ(trace, (Trace{"yields"}));
    Frame();
    EXPECT_EQ(trace, (Trace{"yields", "resumed"}));
}
