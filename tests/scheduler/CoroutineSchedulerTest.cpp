// The scheduler: starting, waiting, stopping, restarting, adopting, holding and disposing tasks.
#include <stdexcept>

#include "SchedulerTestSupport.h"
#include "platform/core/Log.h"
#include "scheduler/YIGetCorps.h"
#include "scheduler/YIReturn.h"
#include "scheduler/YIStartCoroutine.h"

namespace {

// Writes name + step number at each step and yields nothing between steps; ends after `steps`.
Routine Steps(Trace* trace, std::string name, int steps) {
    // Steps(trace, "b", 2) writes "b1" in the start call, "b2" at the first frame and "b end" at
    // the second, so a run of n steps ends at the nth frame after its start.
    for (int i = 1; i <= steps; ++i) {
        trace->push_back(name + std::to_string(i));
        co_yield nullptr;
    }
    trace->push_back(name + " end");
}

// co_return makes this a coroutine although it has no yield, so the run ends inside its first
// step.
Routine Once(Trace* trace, std::string name) {
    trace->push_back(name);
    co_return;
}

// Starts `child` as a child task first (when given), then writes its name once a frame.
Routine Ticks(Trace* trace, std::string name, RoutineBody child = {}) {
    // The child comes to run during the parent's own start call, so GetChildCorpList is already
    // filled when StartCoroutine returns.
    if (child) co_yield std::make_shared<YIStartCoroutine>(std::move(child), false);
    // The loop has no way out, so a name absent from the trace means that the task was held or
    // stopped, not that it ran out of steps.
    for (;;) {
        trace->push_back(name);
        co_yield nullptr;
    }
}

// The last yield keeps the task alive after "resumed", so the end of the body plays no part in
// what the trace shows.
Routine BareYield(Trace* trace) {
    co_yield nullptr;
    trace->push_back("resumed");
    co_yield nullptr;
}

Routine ValueYield(Trace* trace) {
    co_yield std::any(42);
    trace->push_back("resumed");
    co_yield nullptr;
}

Routine WaitFor(Trace* trace, CorpPtr other) {
    trace->push_back("waiting");
    co_yield other;
    trace->push_back("went on");
}

// Fails either in Start or in Update because the two are handled differently: an error from Start
// ends the waiting task and is kept in CorException, while one from Update passes out of the
// scheduler's Update and leaves the task active.
class ThrowingWait : public IYieldInstruction {
public:
    explicit ThrowingWait(bool inStart) : mInStart(inStart) {}
    bool Start(UpdateType, CoroutineScheduler&) override {
        if (mInStart) throw std::runtime_error("start failed");
        // False means the wait is not over, so the task stays suspended and the next pass calls
        // Update.
        return false;
    }
    bool Update(UpdateType, CoroutineScheduler&) override { throw std::runtime_error("update failed"); }

private:
    bool mInStart;
};

Routine YieldsThrowingWait(Trace* trace, bool inStart) {
    trace->push_back("yields");
    co_yield std::make_shared<ThrowingWait>(inStart);
    trace->push_back("never");
}

Routine ThrowsInSecondStep(Trace* trace) {
    trace->push_back("before");
    co_yield nullptr;
    // The first step ran in the start call, so this is thrown inside the scheduler's Update, at
    // the first frame.
    throw std::runtime_error("wheel jammed");
}

}  // namespace

// RestartCoroutine takes in a record that belongs to no scheduler (id 0), runs the first step and,
// as the body has ended, runs the callbacks and releases the record, all before it returns. That
// is why the id reads 0 both before and after.
TEST_F(SchedulerTest, ABodyEndingInItsFirstStepHasLeftBeforeTheCallReturns) {
    CorpPtr corp = CoroutineScheduler::NewCoroutine([this] { return Once(&trace, "ran"); });
    ASSERT_TRUE(corp);
    OnFinished(corp, "finished");
    EXPECT_FALSE(corp->IsActive());
    EXPECT_EQ(corp->CoroutineSchedulerId(), 0u);

    EXPECT_TRUE(cors->RestartCoroutine(corp));
    EXPECT_EQ(trace, (Trace{"ran", "finished"}));
    EXPECT_FALSE(corp->IsActive());
    EXPECT_EQ(corp->Command(), CommandType::STOP);
    EXPECT_EQ(corp->CoroutineSchedulerId(), 0u);
    EXPECT_TRUE(cors->GetCorpsList().empty());

    // The caller still gets a record for a task that has already ended; a null result means a
    // missing body.
    CorpPtr started = cors->StartCoroutine([this] { return Once(&trace, "again"); });
    ASSERT_TRUE(started);
    EXPECT_FALSE(started->IsActive());
    EXPECT_EQ(started->CoroutineSchedulerId(), 0u);
    EXPECT_TRUE(cors->GetCorpsList().empty());
}

// The two factories answer null, while a constructor cannot and throws instead.
TEST_F(SchedulerTest, AMissingBodyMakesNoTask) {
    EXPECT_EQ(cors->StartCoroutine(RoutineBody{}), nullptr);
    EXPECT_EQ(CoroutineScheduler::NewCoroutine(RoutineBody{}), nullptr);
    EXPECT_THROW(CoroutineProperties(RoutineBody{}), std::invalid_argument);
    EXPECT_TRUE(cors->GetCorpsList().empty());
}

TEST_F(SchedulerTest, IdsCountUpAndZeroIsNoScheduler) {
    CorpPtr a = CoroutineScheduler::NewCoroutine([this] { return Once(&trace, "a"); });
    CorpPtr b = CoroutineScheduler::NewCoroutine([this] { return Once(&trace, "b"); });
    // The ids are consecutive because no other record is made between the two calls.
    EXPECT_EQ(b->UniqueId(), a->UniqueId() + 1);
    auto other = CoroutineScheduler::Create();
    EXPECT_NE(cors->UniqueId(), 0u);
    EXPECT_EQ(other->UniqueId(), cors->UniqueId() + 1);
    EXPECT_EQ(CoroutineProperties::ToMask(LayerType::LAYER_31), 0x80000000u);
    // LAYER_31 is bit 31, the sign bit of a 32-bit value: read as signed it is -2147483648, read
    // as a mask 0x80000000. The minimum is written as a subtraction since 2147483648 does not fit
    // an int.
    EXPECT_EQ(static_cast<int32_t>(LayerType::LAYER_31), -2147483647 - 1);
    // Bits 0 and 30 give 0x1 + 0x40000000 = 0x40000001.
    EXPECT_EQ(CoroutineProperties::ToMask(LayerType::LAYER_0 | LayerType::LAYER_30), 0x40000001u);
}

// A bare yield waits for the next frame; a plain value only for the next update of any kind.
TEST_F(SchedulerTest, BareYieldsResumeOnlyAtNormalUpdatesPlainValuesAtAny) {
    const UpdateType kinds[] = {UpdateType::LATE, UpdateType::FIXED, UpdateType::ONRENDEROBJECT,
                                UpdateType::NORMAL};
    for (const UpdateType kind : kinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        Trace bare, value;
        // A new scheduler for each kind makes every update the first one its tasks see; on a
        // shared one, earlier kinds would already have resumed them.
        auto s = CoroutineScheduler::Create();
        s->StartCoroutine([&bare] { return BareYield(&bare); });
        s->StartCoroutine([&value] { return ValueYield(&value); });
        s->Update(kind);
        EXPECT_EQ(bare.size(), kind == UpdateType::NORMAL ? 1u : 0u);
        EXPECT_EQ(value.size(), 1u);
    }
}

TEST_F(SchedulerTest, AWaitOnAnotherTaskLastsWhileThatTaskIsActive) {
    CorpPtr b = cors->StartCoroutine([this] { return Steps(&trace, "b", 2); });
    cors->StartCoroutine([this, b] { return WaitFor(&trace, b); });
    EXPECT_EQ(trace, (Trace{"b1", "waiting"}));
    Frame();
    EXPECT_EQ(trace, (Trace{"b1", "waiting", "b2"}));
    // b ends in this pass, ahead of the waiting task, which then goes on in the same pass.
    Frame();
    EXPECT_EQ(trace, (Trace{"b1", "waiting", "b2", "b end", "went on"}));

    // A record that is already inactive means no wait: the next update of any kind goes on.
    trace.clear();
    cors->StartCoroutine([this, b] { return WaitFor(&trace, b); });
    // FIXED would not resume a bare yield, so going on here shows that waiting for an ended task
    // is not turned into waiting for the next frame.
    cors->Update(UpdateType::FIXED);
    EXPECT_EQ(trace, (Trace{"waiting", "went on"}));
}

TEST_F(SchedulerTest, WaitObjectsThatAreDoneAtOnceRunOnWithinOneUpdate) {
    // The lambda captures nothing and gets the trace as a parameter. Parameters are copied into
    // the coroutine frame, whereas captures stay in the closure object and would dangle if it were
    // gone when the routine resumes.
    auto body = [](Trace* trace) -> Routine {
        trace->push_back("1");
        co_yield std::make_shared<YIReturn>(std::any(1), false);
        trace->push_back("2");
        co_yield std::make_shared<YIGetCorps>();
        trace->push_back("3");
        co_yield std::make_shared<YIReturn>(std::any(3), false);
        trace->push_back("4");
        co_yield nullptr;
        trace->push_back("5");
    };
    CorpPtr corp = cors->StartCoroutine([this, body] { return body(&trace); });
    // The three wait objects are done as soon as they are started, so the start call runs through
    // to the null yield after "4".
    EXPECT_EQ(trace, (Trace{"1", "2", "3", "4"}));
    // The second YIReturn has replaced the 1 written by the first.
    EXPECT_EQ(std::any_cast<int>(corp->ReturnValue()), 3);
    Frame();
    EXPECT_EQ(trace.back(), "5");
}

TEST_F(SchedulerTest, StoppingAParentStopsItsSubtreeDeepestCallbacksFirst) {
    CorpPtr parent = cors->StartCoroutine([this] {
        return Ticks(&trace, "p",
                     [this] { return Ticks(&trace, "c", [this] { return Ticks(&trace, "g"); }); });
    });
    ASSERT_EQ(parent->GetChildCorpList().size(), 1u);
    CorpPtr child = parent->GetChildCorpList()[0];
    ASSERT_EQ(child->GetChildCorpList().size(), 1u);
    CorpPtr grandchild = child->GetChildCorpList()[0];
    EXPECT_EQ(cors->GetCorpsList(), (std::vector<CorpPtr>{parent, child, grandchild}));
    OnFinished(parent, "parent finished");
    OnFinished(child, "child finished");
    OnFinished(grandchild, "grandchild finished");
    trace.clear();

    // Callbacks run from the bottom of the tree upwards, so a parent's callback finds its children
    // already finished.
    EXPECT_TRUE(cors->StopCoroutine(parent));
    EXPECT_FALSE(parent->IsActive());
    EXPECT_FALSE(child->IsActive());
    EXPECT_FALSE(grandchild->IsActive());
    EXPECT_EQ(trace, (Trace{"grandchild finished", "child finished", "parent finished"}));
    // Stopping marks the tasks but leaves them in the list; the next update takes them out and
    // cuts the links between parent and child.
    EXPECT_EQ(cors->GetCorpsList().size(), 3u);

    Frame();
    EXPECT_TRUE(cors->GetCorpsList().empty());
    EXPECT_EQ(trace.size(), 3u);  // no step, no second callback
    EXPECT_EQ(grandchild->CoroutineSchedulerId(), 0u);
    EXPECT_EQ(grandchild->GetParentCorp(), nullptr);
    EXPECT_TRUE(parent->GetChildCorpList().empty());
}

TEST_F(SchedulerTest, RestartingARunningTaskRunsItsCallbacksAndBeginsAgainInPlace) {
    CorpPtr a = cors->StartCoroutine([this] { return Steps(&trace, "a", 9); });
    CorpPtr b = cors->StartCoroutine([this] { return Steps(&trace, "b", 9); }, LayerType::LAYER_1,
                                     LayerType::LAYER_2, LayerType::LAYER_3);
    CorpPtr c = cors->StartCoroutine([this] { return Steps(&trace, "c", 9); });
    // Two frames bring each task to step 3, so a and c write step 4 at the later frame while b
    // starts over at 1.
    Frames(2);
    b->ReturnValue(std::any(5));
    OnFinished(b, "b finished");
    trace.clear();

    // The restart happens within the call: first the callbacks for the run that ends, then the
    // first step of the new one. The return value goes with the old run; the layers and the place
    // between a and c stay.
    EXPECT_TRUE(cors->RestartCoroutine(b));
    EXPECT_EQ(trace, (Trace{"b finished", "b1"}));
    EXPECT_TRUE(b->IsActive());
    EXPECT_FALSE(b->ReturnValue().has_value());
    EXPECT_EQ(cors->GetCorpsList(), (std::vector<CorpPtr>{a, b, c}));
    EXPECT_EQ(b->PauseLayer(), LayerType::LAYER_1);
    EXPECT_EQ(b->StopLayer(), LayerType::LAYER_2);
    EXPECT_EQ(b->RestartLayer(), LayerType::LAYER_3);

    // The callback stays registered: a restart is the end of one run, not of the record.
    trace.clear();
    // Written as a command, the restart waits for the next update and takes place in b's turn,
    // between a4 and c4.
    b->Command(CommandType::RESTART);
    Frame();
    EXPECT_EQ(trace, (Trace{"a4", "b finished", "b1", "c4"}));
}

TEST_F(SchedulerTest, ATaskThatEndedInOneSchedulerRunsInAnotherOnceRestartedThere) {
    auto other = CoroutineScheduler::Create();
    CorpPtr corp = cors->StartCoroutine([this] { return Steps(&trace, "a", 1); });
    // A record belongs to one scheduler at a time, so the second refuses it and leaves its id
    // alone.
    EXPECT_FALSE(other->RestartCoroutine(corp));  // still in cors
    EXPECT_EQ(corp->CoroutineSchedulerId(), cors->UniqueId());
    Frame();
    EXPECT_EQ(corp->CoroutineSchedulerId(), 0u);

    trace.clear();
    EXPECT_TRUE(other->RestartCoroutine(corp));
    EXPECT_EQ(corp->CoroutineSchedulerId(), other->UniqueId());
    EXPECT_EQ(trace, (Trace{"a1"}));
    // cors has let go of the task, so its frame must not step it; otherwise "a end" would appear
    // here already.
    Frame(cors);
    EXPECT_EQ(trace, (Trace{"a1"}));
    Frame(other);
    EXPECT_EQ(trace, (Trace{"a1", "a end"}));
}

// Each way of holding a task: P (pause layer LAYER_0) with child C and grandchild G.
TEST_F(SchedulerTest, HoldsByFlagLeaveTasksAloneHoldsByMaskOrCommandMarkThemAndTheirChildren) {
    // One row for each way of holding. hold switches it on or off, and marks says whether it shows
    // in IsPaused and IsParentPaused. As hold is a plain function pointer, the lambdas cannot
    // capture and get the scheduler and the task as arguments.
    struct Case {
        const char* name;
        void (*hold)(CoroutineScheduler& s, const CorpPtr& p, bool on);
        bool marks;
    };
    const Case cases[] = {
        {"Pause", [](CoroutineScheduler& s, const CorpPtr&, bool on) { s.Pause(on); }, false},
        {"PauseAll", [](CoroutineScheduler&, const CorpPtr&, bool on) { CoroutineScheduler::PauseAll(on); },
         false},
        {"PauseMask",
         [](CoroutineScheduler& s, const CorpPtr&, bool on) {
             // The mask names the pause layer of p; the child and grandchild are given no layer in
             // this test and are held through their parent.
             s.PauseMask(on ? LayerType::LAYER_0 : LayerType::NONE);
         },
         true},
        {"PauseAllMask",
         [](CoroutineScheduler&, const CorpPtr&, bool on) {
             // p has just one of the two bits, which shows that a single shared bit is enough to
             // hold it.
             CoroutineScheduler::PauseAllMask(on ? LayerType::LAYER_0 | LayerType::LAYER_5 : LayerType::NONE);
         },
         true},
        {"PauseCoroutine",
         [](CoroutineScheduler&, const CorpPtr& p, bool on) {
             EXPECT_TRUE(CoroutineScheduler::PauseCoroutine(p, on));
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Trace t;
        auto s = CoroutineScheduler::Create();
        CorpPtr p = s->StartCoroutine(
            [&t] { return Ticks(&t, "p", [&t] { return Ticks(&t, "c", [&t] { return Ticks(&t, "g"); }); }); },
            LayerType::LAYER_0);
        CorpPtr child = p->GetChildCorpList().at(0);
        CorpPtr grandchild = child->GetChildCorpList().at(0);
        t.clear();

        // PauseAll and PauseAllMask are static and not tied to one scheduler, so the hold must be
        // released below before the next case starts its tasks.
        c.hold(*s, p, true);
        Frame(s);
        // The second frame checks that a hold lasts beyond the update at which it is first
        // noticed.
        Frame(s);
        EXPECT_TRUE(t.empty());
        EXPECT_EQ(p->IsPaused(), c.marks);
        EXPECT_EQ(child->IsParentPaused(), c.marks);
        EXPECT_EQ(child->IsPaused(), c.marks);
        EXPECT_EQ(grandchild->IsParentPaused(), c.marks);
        EXPECT_EQ(grandchild->IsPaused(), c.marks);

        // The end of the hold unmarks the tasks and steps them in the same update.
        c.hold(*s, p, false);
        Frame(s);
        EXPECT_EQ(t, (Trace{"p", "c", "g"}));
        EXPECT_FALSE(p->IsPaused());
        EXPECT_FALSE(child->IsParentPaused());
        EXPECT_FALSE(grandchild->IsPaused());
    }
}

TEST_F(SchedulerTest, ResumingByPauseCoroutineReplacesAPendingRestart) {
    CorpPtr corp = cors->StartCoroutine([this] { return Steps(&trace, "a", 9); });
    corp->Command(CommandType::RESTART);
    // Releasing writes NONE over the pending RESTART, so the next frame goes on with a2 instead of
    // starting over at a1.
    EXPECT_TRUE(CoroutineScheduler::PauseCoroutine(corp, false));
    EXPECT_EQ(corp->Command(), CommandType::NONE);
    Frame();
    EXPECT_EQ(trace, (Trace{"a1", "a2"}));
}

TEST_F(SchedulerTest, StopIsFinalUntilARestart) {
    CorpPtr corp = cors->StartCoroutine([this] { return Steps(&trace, "a", 9); });
    corp->Command(CommandType::STOP);
    // Once the command is STOP, writing another one has no effect, not even RESTART; the way back
    // is a call to RestartCoroutine.
    for (CommandType later :
         {CommandType::NONE, CommandType::PAUSE, CommandType::QUIT, CommandType::RESTART}) {
        corp->Command(later);
        EXPECT_EQ(corp->Command(), CommandType::STOP);
    }
    EXPECT_FALSE(corp->IsActive());
    EXPECT_FALSE(CoroutineScheduler::PauseCoroutine(corp, true));
    // The task is still in the list here but already stopped, hence false; the call after Frame
    // asks the same for a task that has left.
    EXPECT_FALSE(cors->StopCoroutine(corp));
    EXPECT_FALSE(cors->UpdateCoroutine(corp, UpdateType::NORMAL));
    Frame();
    EXPECT_TRUE(cors->GetCorpsList().empty());
    EXPECT_FALSE(cors->StopCoroutine(corp));  // an ended task

    EXPECT_TRUE(cors->RestartCoroutine(corp));
    EXPECT_TRUE(corp->IsActive());
    EXPECT_EQ(corp->Command(), CommandType::NONE);
    // One "a1" is from the start and one from the restart. The stopped task took no step at Frame.
    EXPECT_EQ(trace, (Trace{"a1", "a1"}));
}

TEST_F(SchedulerTest, QuitRunsLikeNone) {
    CorpPtr corp = cors->StartCoroutine([this] { return Steps(&trace, "a", 9); });
    // This command neither ends nor holds the task: step a2 comes at the next frame as usual.
    corp->Command(CommandType::QUIT);
    Frame();
    EXPECT_TRUE(corp->IsActive());
    EXPECT_EQ(trace, (Trace{"a1", "a2"}));
}

// StartCoroutine answers null for a missing body, so null can reach these calls; they answer false
// instead of throwing.
TEST_F(SchedulerTest, NoneAnswersFalse) {
    EXPECT_FALSE(cors->StopCoroutine(nullptr));
    EXPECT_FALSE(cors->RestartCoroutine(nullptr));
    EXPECT_FALSE(cors->UpdateCoroutine(nullptr, UpdateType::NORMAL));
    EXPECT_FALSE(CoroutineScheduler::PauseCoroutine(nullptr, true));
}

TEST_F(SchedulerTest, CommandsEnteredByIdApplyAtTheTasksNextUpdate) {
    CorpPtr paused = cors->StartCoroutine([this] { return Steps(&trace, "p", 9); });
    CorpPtr stopped = cors->StartCoroutine([this] { return Steps(&trace, "s", 9); });
    CorpPtr restarted = cors->StartCoroutine([this] { return Steps(&trace, "r", 9); });
    Frame();
    trace.clear();
    // SetCommand is static and knows the task by its id alone. The command is kept until the
    // task's next update, which is why the stopped task still counts as active below.
    CoroutineScheduler::SetCommand(paused->UniqueId(), CommandType::PAUSE);
    CoroutineScheduler::SetCommand(stopped->UniqueId(), CommandType::RESTART);
    CoroutineScheduler::SetCommand(stopped->UniqueId(), CommandType::STOP);  // replaces the pending one
    CoroutineScheduler::SetCommand(restarted->UniqueId(), CommandType::RESTART);
    EXPECT_TRUE(stopped->IsActive());
    Frame();
    // At this frame p is paused before its step 3, s is stopped and r starts over. Unlike after
    // StopCoroutine, s leaves the list in the same update, the one that applies the stop.
    EXPECT_EQ(trace, (Trace{"r1"}));
    EXPECT_TRUE(paused->IsPaused());
    EXPECT_FALSE(InList(stopped, cors));
    EXPECT_TRUE(restarted->IsActive());
}

TEST_F(SchedulerTest, UpdateCoroutineAdvancesOneTaskOfThisScheduler) {
    CorpPtr a = cors->StartCoroutine([this] { return Steps(&trace, "a", 1); });
    CorpPtr b = cors->StartCoroutine([this] { return Steps(&trace, "b", 9); });
    auto other = CoroutineScheduler::Create();
    // a belongs to cors, so the other scheduler must refuse it without stepping it.
    EXPECT_FALSE(other->UpdateCoroutine(a, UpdateType::NORMAL));
    // The answer tells whether the task goes on afterwards: b moves to b2, while a has used up its
    // single step and ends.
    EXPECT_TRUE(cors->UpdateCoroutine(b, UpdateType::NORMAL));
    EXPECT_FALSE(cors->UpdateCoroutine(a, UpdateType::NORMAL));  // it ends and leaves
    EXPECT_EQ(trace, (Trace{"a1", "b1", "b2", "a end"}));
    EXPECT_EQ(cors->GetCorpsList(), (std::vector<CorpPtr>{b}));
}

TEST_F(SchedulerTest, LayerMasksStopAndRestartGroups) {
    // a stops on layer 1 and restarts on layer 2; b stops on layer 2 and restarts on 1 or 2. The
    // crossed layers show that Stop and Restart look at different fields.
    CorpPtr a = cors->StartCoroutine([this] { return Steps(&trace, "a", 9); }, LayerType::NONE,
                                     LayerType::LAYER_1, LayerType::LAYER_2);
    CorpPtr b = cors->StartCoroutine([this] { return Steps(&trace, "b", 9); }, LayerType::NONE,
                                     LayerType::LAYER_2, LayerType::LAYER_1 | LayerType::LAYER_2);
    CorpPtr none = cors->StartCoroutine([this] { return Steps(&trace, "n", 9); });
    Frame();
    trace.clear();

    // Layer 1 is in b's restart mask but not in a's, so b alone begins again.
    cors->Restart(LayerType::LAYER_1);
    EXPECT_EQ(trace, (Trace{"b1"}));
    // Bit 1 meets a's stop layer; b stops on layer 2 and is left running.
    cors->Stop(LayerType::LAYER_1 | LayerType::LAYER_3);
    EXPECT_FALSE(a->IsActive());
    EXPECT_TRUE(b->IsActive());
    EXPECT_TRUE(none->IsActive());
    cors->Stop(0u);  // a mask without bits meets nothing
    EXPECT_TRUE(b->IsActive());
    // Without a mask the call also reaches the task that was started with no layers given.
    cors->Stop();
    EXPECT_FALSE(b->IsActive());
    EXPECT_FALSE(none->IsActive());
}

TEST_F(SchedulerTest, TheGlobalListActsOnTheSchedulersThatJoinedIt) {
    auto joined = CoroutineScheduler::Create();
    auto apart = CoroutineScheduler::Create();
    joined->AddToStaticList();
    // Joining a second time must not give the scheduler two passes for each UpdateAll, which would
    // write a2 and a3.
    joined->AddToStaticList();
    CorpPtr a = joined->StartCoroutine([this] { return Steps(&trace, "a", 9); }, LayerType::NONE,
                                       LayerType::LAYER_4, LayerType::LAYER_4);
    CorpPtr b = apart->StartCoroutine([this] { return Steps(&trace, "b", 9); }, LayerType::NONE,
                                      LayerType::LAYER_4, LayerType::LAYER_4);
    trace.clear();

    CoroutineScheduler::UpdateAll(UpdateType::NORMAL);
    EXPECT_EQ(trace, (Trace{"a2"}));  // once, though it joined twice
    CoroutineScheduler::RestartAll(LayerType::LAYER_4);
    EXPECT_EQ(trace, (Trace{"a2", "a1"}));
    CoroutineScheduler::StopAll(LayerType::LAYER_4);
    EXPECT_FALSE(a->IsActive());
    EXPECT_TRUE(b->IsActive());

    // a is stopped at this point, so a RestartAll that still reached its scheduler would make it
    // active again.
    joined->RemoveFromStaticList();
    CoroutineScheduler::RestartAll();
    EXPECT_FALSE(a->IsActive());
}

TEST_F(SchedulerTest, DisposeEndsEveryTaskAndLeavesThemDetached) {
    // In the global list, a task that Dispose left behind would be stepped by the UpdateAll below
    // and lengthen the trace.
    cors->AddToStaticList();
    std::vector<CorpPtr> tasks;
    for (const char* name : {"a", "b", "c"}) {
        tasks.push_back(cors->StartCoroutine([this, name] { return Steps(&trace, name, 9); }));
        OnFinished(tasks.back(), std::string(name) + " finished");
    }
    trace.clear();
    // Dispose runs the callbacks in list order and empties the list within the call, where
    // StopCoroutine leaves the removal to the next update.
    cors->Dispose();
    EXPECT_EQ(trace, (Trace{"a finished", "b finished", "c finished"}));
    EXPECT_TRUE(cors->GetCorpsList().empty());
    for (const CorpPtr& corp : tasks) {
        EXPECT_FALSE(corp->IsActive());
        EXPECT_EQ(corp->CoroutineSchedulerId(), 0u);
    }
    CoroutineScheduler::UpdateAll(UpdateType::NORMAL);
    EXPECT_EQ(trace.size(), 3u);

    // Dropping a scheduler disposes it: its tasks end and can be adopted elsewhere.
    auto dropped = CoroutineScheduler::Create();
    CorpPtr left = dropped->StartCoroutine([this] { return Steps(&trace, "l", 9); });
    OnFinished(left, "l finished");
    dropped.reset();
    EXPECT_EQ(trace.back(), "l finished");
    EXPECT_EQ(left->CoroutineSchedulerId(), 0u);
    // cors was disposed above and still takes in a task: Dispose ends the tasks it finds but does
    // not close the scheduler to new ones.
    EXPECT_TRUE(cors->RestartCoroutine(left));
}

TEST_F(SchedulerTest, FinishedCallbacksAreKeptOncePerTargetAndFunction) {
    CorpPtr corp = cors->StartCoroutine([this] { return Steps(&trace, "a", 9); });
    // The handler object is the callback's identity: binding the same shared_ptr again gives an
    // equal callback. So the second add of it has no effect, and a newly bound callback is enough
    // to remove an earlier registration.
    auto handler = std::make_shared<CoroutineProperties::FinishedCoRCallback::Handler>(
        [this](const CorpPtr& c) { trace.push_back("finished " + std::to_string(c->UniqueId())); });
    auto removed = std::make_shared<CoroutineProperties::FinishedCoRCallback::Handler>(
        [this](const CorpPtr&) { trace.push_back("removed one ran"); });
    using Callback = CoroutineProperties::FinishedCoRCallback;
    corp->AddFinishedCoRCallback(Callback::Bind(handler));
    corp->AddFinishedCoRCallback(Callback::Bind(removed));
    corp->AddFinishedCoRCallback(Callback::Bind(handler));
    corp->RemoveFinishedCoRCallback(Callback::Bind(removed));
    trace.clear();
    cors->StopCoroutine(corp);
    EXPECT_EQ(trace, (Trace{"finished " + std::to_string(corp->UniqueId())}));
}

TEST_F(SchedulerTest, AnErrorInAStepEndsThatTaskOnlyAndIsLoggedInDevelopmentBuilds) {
    for (const bool development : {true, false}) {
        SCOPED_TRACE(development);
        // The flag is process-wide; the fixture's destructor puts back the value it found.
        Application::IsDevelopmentBuild(development);
        LogCapture log;
        Trace t;
        auto s = CoroutineScheduler::Create();
        CorpPtr failing = s->StartCoroutine([&t] { return ThrowsInSecondStep(&t); });
        CorpPtr failingStart = s->StartCoroutine([&t] { return YieldsThrowingWait(&t, true); });
        CorpPtr other = s->StartCoroutine([&t] { return Steps(&t, "o", 9); });
        Frame(s);
        // "o2" shows that the pass went on to the third task after the first had thrown in that
        // same pass.
        EXPECT_EQ(t, (Trace{"before", "yields", "o1", "o2"}));
        for (const CorpPtr& corp : {failing, failingStart}) {
            EXPECT_FALSE(corp->IsActive());
            EXPECT_EQ(corp->CoroutineSchedulerId(), 0u);
            ASSERT_TRUE(corp->CorException());
        }
        EXPECT_THROW(std::rethrow_exception(failing->CorException()), std::runtime_error);
        EXPECT_TRUE(other->IsActive());
        if (development) {
            // One entry for each failed task, carrying its id and the exception's text.
            ASSERT_EQ(log.Count(LogLevel::ERROR), 2u);
            EXPECT_TRUE(log.Contains("task " + std::to_string(failingStart->UniqueId()), LogLevel::ERROR));
            EXPECT_TRUE(log.Contains("start failed", LogLevel::ERROR));
            EXPECT_TRUE(log.Contains("task " + std::to_string(failing->UniqueId()) + " failed: wheel jammed",
                                     LogLevel::ERROR));
        } else {
            EXPECT_EQ(log.Count(LogLevel::ERROR), 0u);
        }

        // A restart clears the error.
        EXPECT_TRUE(s->RestartCoroutine(failing));
        // The new run has taken just its first step, which does not throw; its second would fail
        // again.
        EXPECT_FALSE(failing->CorException());
    }
}

TEST_F(SchedulerTest, AnErrorFromAWaitingObjectLeavesThePass) {
    CorpPtr first = cors->StartCoroutine([this] { return Steps(&trace, "f", 9); });
    // With inStart false the task gets as far as waiting, and the error comes from the wait
    // object's Update in the pass below.
    CorpPtr waiting = cors->StartCoroutine([this] { return YieldsThrowingWait(&trace, false); });
    CorpPtr last = cors->StartCoroutine([this] { return Steps(&trace, "l", 9); });
    trace.clear();
    clock.AdvanceFrame(1.0 / 60.0);
    EXPECT_THROW(cors->Update(UpdateType::NORMAL), std::runtime_error);
    EXPECT_EQ(trace, (Trace{"f2"}));  // the task after it was not advanced
    EXPECT_TRUE(waiting->IsActive());
    // The error is not recorded and does not end the task; it is left to the caller of Update.
    EXPECT_FALSE(waiting->CorException());
    // The current task must be cleared even when an exception leaves the pass, or code outside a
    // step would read a stale record.
    EXPECT_EQ(cors->CurrentCorProp(), nullptr);
}

TEST_F(SchedulerTest, CurrentCorPropIsTheTaskBeingAdvancedAndNoneOtherwise) {
    std::vector<CorpPtr> seen;
    auto body = [](std::vector<CorpPtr>* seen, CoroutineScheduler* s) -> Routine {
        // The current task is already set in the first step, before StartCoroutine has returned
        // the record to its caller.
        seen->push_back(s->CurrentCorProp());
        co_yield nullptr;
        // A task started from inside a step runs nested; the outer task is current again after.
        s->StartCoroutine([seen, s]() -> Routine {
            seen->push_back(s->CurrentCorProp());
            co_return;
        });
        seen->push_back(s->CurrentCorProp());
    };
    CoroutineScheduler* s = cors.get();
    CorpPtr corp = cors->StartCoroutine([&seen, s, body] { return body(&seen, s); });
    EXPECT_EQ(cors->CurrentCorProp(), nullptr);
    Frame();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], corp);
    // The nested task's record was not kept by the body, so it is checked as being neither null
    // nor the outer task.
    EXPECT_NE(seen[1], corp);
    EXPECT_NE(seen[1], nullptr);
    EXPECT_EQ(seen[2], corp);
}

// Re-entrant calls from inside a task's own step, on its own scheduler.
TEST_F(SchedulerTest, ATaskMayRestartItselfFromInsideItsStep) {
    // The counter lives outside the routine because a restart calls the body anew with fresh
    // locals.
    auto runs = std::make_shared<int>(0);
    auto body = [](Trace* trace, std::shared_ptr<int> runs) -> Routine {
        // This is a copy, since run 2 raises the shared counter while run 1 is still in its step.
        const int run = ++*runs;
        trace->push_back("run " + std::to_string(run));
        auto corps = std::make_shared<YIGetCorps>();
        // The object must be yielded before use: the scheduler then gives it this task and itself,
        // and the step goes on at once.
        co_yield corps;
        co_yield nullptr;
        if (run == 1) {
            // The callbacks and the first step of the new run are nested in this call, which then
            // returns here. The old coroutine frame has to survive until its next yield and is not
            // resumed after that.
            corps->cors()->RestartCoroutine(corps->corp());
            trace->push_back("run 1 goes on to its yield");
        }
        co_yield nullptr;
        trace->push_back("run " + std::to_string(run) + " step 3");
        co_yield nullptr;
    };
    CorpPtr corp = cors->StartCoroutine([this, runs, body] { return body(&trace, runs); });
    OnFinished(corp, "finished");
    Frame();
    EXPECT_EQ(trace, (Trace{"run 1", "finished", "run 2", "run 1 goes on to its yield"}));
    // Run 2 passes its second yield at the first of these frames and writes step 3 at the second.
    Frames(2);
    EXPECT_EQ(trace.back(), "run 2 step 3");
    EXPECT_TRUE(corp->IsActive());
}

TEST_F(SchedulerTest, ATaskDrivingItsOwnSchedulerIsNotResumedInsideItself) {
    auto body = [](Trace* trace) -> Routine {
        auto corps = std::make_shared<YIGetCorps>();
        co_yield corps;
        for (;;) {
            trace->push_back("drive");
            // This pass is nested in the step of the task that calls it. Resuming a coroutine that
            // is not suspended is undefined behaviour, so the inner pass must skip this task, yet
            // it still steps b.
            corps->cors()->Update(UpdateType::NORMAL);
            co_yield nullptr;
        }
    };
    cors->StartCoroutine([this, body] { return body(&trace); });
    cors->StartCoroutine([this] { return Ticks(&trace, "b"); });
    trace.clear();
    Frame();
    // One "b" is from the nested pass, the other from the outer pass that goes on after it.
    EXPECT_EQ(trace, (Trace{"drive", "b", "b"}));
}

TEST_F(SchedulerTest, ATaskMayDisposeItsOwnScheduler) {
    auto body = [](Trace* trace) -> Routine {
        auto corps = std::make_shared<YIGetCorps>();
        co_yield corps;
        // This yield puts the Dispose off to the first frame, when both tasks are running and have
        // their callbacks.
        co_yield nullptr;
        // The callbacks of both tasks, the calling one included, run inside this call; then the
        // step goes on to its next yield.
        corps->cors()->Dispose();
        trace->push_back("after dispose");
        co_yield nullptr;
    };
    CorpPtr corp = cors->StartCoroutine([this, body] { return body(&trace); });
    CorpPtr other = cors->StartCoroutine([this] { return Steps(&trace, "o", 9); });
    OnFinished(corp, "finished");
    OnFinished(other, "other finished");
    trace.clear();
    Frame();
    // There is no "o2": the outer pass must not step a task that Dispose has ended.
    EXPECT_EQ(trace, (Trace{"finished", "other finished", "after dispose"}));
    EXPECT_FALSE(corp->IsActive());
    EXPECT_EQ(corp->CoroutineSchedulerId(), 0u);
    EXPECT_TRUE(cors->GetCorpsList().empty());
}

TEST_F(SchedulerTest, ATaskMayDropTheLastOwnerOfItsScheduler) {
    // The outer shared_ptr lets the routine and the test reach the same inner pointer, the
    // scheduler's one lasting owner, which the routine resets.
    auto owner = std::make_shared<std::shared_ptr<CoroutineScheduler>>(CoroutineScheduler::Create());
    std::weak_ptr<CoroutineScheduler> weak = *owner;
    auto body = [](Trace* trace, std::shared_ptr<std::shared_ptr<CoroutineScheduler>> owner) -> Routine {
        co_yield nullptr;
        // The scheduler is in the middle of its Update here and must outlive this step. Its tasks
        // end after the step, so "after drop" comes before "finished", the reverse of the order
        // with an explicit Dispose.
        owner->reset();
        trace->push_back("after drop");
        co_yield nullptr;
    };
    CorpPtr corp = (*owner)->StartCoroutine([this, owner, body] { return body(&trace, owner); });
    OnFinished(corp, "finished");
    (*owner)->Update(UpdateType::NORMAL);
    // The scheduler must be gone once Update has returned, so nothing that kept it alive during
    // the pass may remain.
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(trace, (Trace{"after drop", "finished"}));
    EXPECT_EQ(corp->CoroutineSchedulerId(), 0u);
}
