// Busy gates: tasks meeting at a named gate, turned away, taking over, or queueing by priority.
#include <algorithm>
#include <stdexcept>

#include "SchedulerTestSupport.h"
#include "scheduler/YIBreakIfBusy.h"
#include "scheduler/YIBreakIfNew.h"
#include "scheduler/YIWaitIfBusy.h"

namespace {

using Priority = YIWaitIfBusy::PriorityType;

// Arrives at the gate, and once past it stays there for ever.
Routine AtGate(Trace* trace, std::string name, std::shared_ptr<IYieldInstruction> gate) {
    trace->push_back(name + " arrives");
    // The gate decides here: the task goes on to "passes" in the same run, is kept waiting, or
    // ends without reaching the next line.
    co_yield gate;
    trace->push_back(name + " passes");
    for (;;)
        co_yield nullptr;
}

class GateTest : public SchedulerTest {
protected:
    CorpPtr Arrive(const std::shared_ptr<CoroutineScheduler>& s, const std::string& name,
                   std::shared_ptr<IYieldInstruction> gate) {
        // Name and gate are captured by value, and each call of the lambda makes a new coroutine.
        // A restarted task therefore begins at "arrives" again, with the same gate object.
        return s->StartCoroutine([this, name, gate] { return AtGate(&trace, name, gate); });
    }
    static std::shared_ptr<YIBreakIfNew> NewGate(const char* id, bool all = false) {
        return std::make_shared<YIBreakIfNew>(id, all);
    }
    // `value` becomes the return value of a task that is turned away, and `restart` makes its
    // arrival restart the holder.
    static std::shared_ptr<YIBreakIfBusy> BusyGate(const char* id, std::any value = {},
                                                   bool restart = false) {
        return std::make_shared<YIBreakIfBusy>(id, false, std::move(value), restart);
    }
    static std::shared_ptr<YIWaitIfBusy> Queue(const char* id, Priority priority) {
        return std::make_shared<YIWaitIfBusy>(id, false, priority);
    }
    // Looks only at what was traced since the last clear, so a pass before trace.clear() no longer
    // counts.
    bool Passed(const std::string& name) const {
        return std::find(trace.begin(), trace.end(), name + " passes") != trace.end();
    }
};

}  // namespace

TEST_F(GateTest, TheNewestTaskAtAYIBreakIfNewWinsAndTheOldHolderStopsAtItsNextUpdate) {
    CorpPtr t1 = Arrive(cors, "t1", NewGate("OnEnableCoR"));
    OnFinished(t1, "t1 finished");
    CorpPtr t2 = Arrive(cors, "t2", NewGate("OnEnableCoR"));
    // No frame has run yet: the newcomer passes within StartCoroutine, while the old holder is
    // stopped only when it is next updated.
    EXPECT_TRUE(Passed("t2"));
    EXPECT_TRUE(t1->IsActive());
    Frame();
    EXPECT_FALSE(t1->IsActive());
    EXPECT_EQ(trace.back(), "t1 finished");
    EXPECT_TRUE(t2->IsActive());

    // t1's end left t2's entry in place: a third task stops t2.
    Arrive(cors, "t3", NewGate("OnEnableCoR"));
    Frame();
    EXPECT_FALSE(t2->IsActive());
}

TEST_F(GateTest, GatesMeetWithinTheirScope) {
    struct Case {
        const char* name;
        bool sameScheduler;
        bool allCors;
        bool meet;
    };
    const Case cases[] = {{"one scheduler", true, false, true},
                          {"two schedulers, scheduler scope", false, false, false},
                          {"two schedulers, all schedulers", false, true, true}};
    // Where two gates meet, the earlier task loses at YIBreakIfNew, the later one is turned away
    // at YIBreakIfBusy, and the later one waits at YIWaitIfBusy. Where they do not meet, none of
    // this happens.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto other = c.sameScheduler ? cors : CoroutineScheduler::Create();
        CorpPtr newT1 = Arrive(cors, "n1", NewGate("new", c.allCors));
        Arrive(other, "n2", NewGate("new", c.allCors));
        CorpPtr busyT1 =
            Arrive(cors, "b1", std::make_shared<YIBreakIfBusy>("busy", c.allCors, std::any(), false));
        CorpPtr busyT2 =
            Arrive(other, "b2", std::make_shared<YIBreakIfBusy>("busy", c.allCors, std::any(), false));
        Arrive(cors, "w1", std::make_shared<YIWaitIfBusy>("wait", c.allCors, Priority::LOW));
        Arrive(other, "w2", std::make_shared<YIWaitIfBusy>("wait", c.allCors, Priority::LOW));
        Frame(cors);
        Frame(other);
        EXPECT_EQ(newT1->IsActive(), !c.meet);
        EXPECT_EQ(busyT2->IsActive(), !c.meet);
        EXPECT_EQ(Passed("w2"), !c.meet);
        // `cors` serves the next case too, so its tasks must give up their gates here. In the
        // first case `other` is the same scheduler, which is then advanced and disposed of twice.
        cors->Dispose();
        other->Dispose();
        trace.clear();
    }
}

TEST_F(GateTest, ALateComerAtAYIBreakIfBusyEndsWithTheReturnValueAndCanRestartTheHolder) {
    CorpPtr t1 = Arrive(cors, "t1", BusyGate("layout"));
    CorpPtr t2 = Arrive(cors, "t2", BusyGate("layout", std::any(7), true));
    // "t2 passes" is missing because t2 ended at the gate, still within StartCoroutine.
    EXPECT_EQ(trace, (Trace{"t1 arrives", "t1 passes", "t2 arrives"}));
    EXPECT_FALSE(t2->IsActive());
    EXPECT_EQ(std::any_cast<int>(t2->ReturnValue()), 7);
    EXPECT_TRUE(t1->IsActive());

    trace.clear();
    Frame();  // t1 restarts: it gave the gate up at its end and takes it again
    EXPECT_EQ(trace, (Trace{"t1 arrives", "t1 passes"}));

    // Stopping the holder frees the gate at once: t3 passes without a frame in between.
    cors->StopCoroutine(t1);
    CorpPtr t3 = Arrive(cors, "t3", BusyGate("layout"));
    EXPECT_TRUE(Passed("t3"));
}

TEST_F(GateTest, AHolderComingBackToItsOwnGateIsNeitherStoppedNorTurnedAway) {
    // The trace is a parameter and not a capture because a coroutine keeps copies of its
    // parameters in its own frame, while captures live in the lambda object.
    auto body = [](Trace* trace) -> Routine {
        co_yield std::make_shared<YIBreakIfNew>("mine", false);
        co_yield std::make_shared<YIBreakIfBusy>("held", false, std::any(), false);
        // Puts the second visit into a later frame, when the task is already the registered holder
        // of both gates.
        co_yield nullptr;
        co_yield std::make_shared<YIBreakIfNew>("mine", false);
        co_yield std::make_shared<YIBreakIfBusy>("held", false, std::any(), false);
        trace->push_back("still running");
        for (;;)
            co_yield nullptr;
    };
    CorpPtr corp = cors->StartCoroutine([this, body] { return body(&trace); });
    // A YIBreakIfNew stops the old holder at its next update, so a task that had wrongly stopped
    // itself would show it by the second frame.
    Frames(2);
    EXPECT_TRUE(corp->IsActive());
    EXPECT_EQ(trace, (Trace{"still running"}));
}

// A gate object used again after its first task's run was over holds for the task now using it.
TEST_F(GateTest, AReusedYIBreakIfBusyRegistersItsNewTaskAsTheHolder) {
    auto gate = BusyGate("reused");
    CorpPtr t1 = Arrive(cors, "t1", gate);
    cors->StopCoroutine(t1);
    Frame();
    CorpPtr t2 = Arrive(cors, "t2", gate);
    EXPECT_TRUE(Passed("t2"));

    trace.clear();
    // The restart flag reveals the registered holder, since that is the task which begins again.
    // With t1 still registered, t2 would not show up in the trace.
    CorpPtr t3 = Arrive(cors, "t3", BusyGate("reused", std::any(), true));
    EXPECT_FALSE(t3->IsActive());
    Frame();
    EXPECT_EQ(trace, (Trace{"t3 arrives", "t2 arrives", "t2 passes"}));  // t2 restarted
    EXPECT_FALSE(t1->IsActive());
}

// One object yielded on two schedulers holds two gates; each is given up by its own task.
TEST_F(GateTest, AGateObjectHoldingInTwoScopesReleasesEachWithItsOwnTask) {
    auto other = CoroutineScheduler::Create();
    auto gate = BusyGate("shared");
    CorpPtr here = Arrive(cors, "here", gate);
    CorpPtr there = Arrive(other, "there", gate);
    EXPECT_TRUE(Passed("here"));
    EXPECT_TRUE(Passed("there"));

    // Only the hold on `cors` belongs to this task. The same object's hold on the other scheduler
    // has to survive.
    cors->StopCoroutine(here);
    Arrive(cors, "next here", BusyGate("shared"));
    Arrive(other, "next there", BusyGate("shared"));
    EXPECT_TRUE(Passed("next here"));
    EXPECT_FALSE(Passed("next there"));  // `there` still holds its gate
}

TEST_F(GateTest, ADiscardedGateReleasesItsTaskAndAGateReleasedAtTheTasksEndNeverAgain) {
    // The gate's callback never runs (an earlier callback fails); the gate goes with the record.
    auto failing = std::make_shared<CoroutineProperties::FinishedCoRCallback::Handler>(
        [](const CorpPtr&) { throw std::runtime_error("callback failed"); });
    // NewCoroutine does not start the task, so the failing callback can be added before the gate
    // is yielded and registers its own.
    CorpPtr t1 =
        CoroutineScheduler::NewCoroutine([this] { return AtGate(&trace, "t1", BusyGate("discarded")); });
    t1->AddFinishedCoRCallback(CoroutineProperties::FinishedCoRCallback::Bind(failing));
    cors->RestartCoroutine(t1);
    // The exception leaves StopCoroutine before the gate's callback has its turn, so the task has
    // ended but the gate still counts as held, as t2 finds out.
    EXPECT_THROW(cors->StopCoroutine(t1), std::runtime_error);
    Frame();
    Arrive(cors, "t2", BusyGate("discarded"));
    EXPECT_FALSE(Passed("t2"));
    // Drops the test's reference to the record, and with it the gate object, whose end frees the
    // gate for t3.
    t1.reset();
    Arrive(cors, "t3", BusyGate("discarded"));
    EXPECT_TRUE(Passed("t3"));

    // Released at its task's end, then discarded: the gate's next holder keeps it.
    auto first = Queue("once", Priority::LOW);
    CorpPtr holder = Arrive(cors, "holder", first);
    CorpPtr waiter = Arrive(cors, "waiter", Queue("once", Priority::LOW));
    cors->StopCoroutine(holder);
    Frame();
    EXPECT_TRUE(Passed("waiter"));
    first.reset();
    holder.reset();  // the record held the gate object; it goes now and releases nothing
    auto late = Queue("once", Priority::LOW);
    Arrive(cors, "late", late);
    // Had the discarded object released the gate a second time, the waiter would have lost its
    // hold and "late" would have passed.
    EXPECT_FALSE(Passed("late"));
    EXPECT_EQ(late->WaitingCounter(), 1);
}

TEST_F(GateTest, YIWaitIfBusyHandsTheFreeGateToTheHighestPriorityFirst) {
    auto t1Gate = Queue("priority", Priority::LOW);
    CorpPtr t1 = Arrive(cors, "t1", t1Gate);
    // t3 comes before t2 in the list, so it is advanced first.
    auto t3Gate = Queue("priority", Priority::LOW);
    CorpPtr t3 = Arrive(cors, "t3", t3Gate);
    CorpPtr t2 = Arrive(cors, "t2", Queue("priority", Priority::MEDIUM));
    EXPECT_TRUE(Passed("t1"));
    // The counter belongs to the named gate and not to the object asked, so t3Gate counts t2 as
    // well as t3.
    EXPECT_EQ(t3Gate->WaitingCounter(), 2);

    cors->StopCoroutine(t1);
    Frame();
    // Although t3 is advanced first, it has to hold back because a higher priority is waiting at
    // the gate.
    EXPECT_TRUE(Passed("t2"));
    EXPECT_FALSE(Passed("t3"));
    EXPECT_EQ(t3Gate->WaitingCounter(), 1);

    cors->StopCoroutine(t2);
    Frame();
    EXPECT_TRUE(Passed("t3"));
    EXPECT_EQ(t3Gate->WaitingCounter(), 0);
}

TEST_F(GateTest, AWaiterStoppedWhileWaitingLeavesTheQueueAndItsPriority) {
    auto holderGate = Queue("leave", Priority::LOW);
    CorpPtr holder = Arrive(cors, "holder", holderGate);
    CorpPtr high = Arrive(cors, "high", Queue("leave", Priority::HIGH));
    CorpPtr low = Arrive(cors, "low", Queue("leave", Priority::LOW));
    EXPECT_EQ(holderGate->WaitingCounter(), 2);

    cors->StopCoroutine(high);
    // The count falls as soon as the waiter is stopped, without a frame. If its HIGH priority
    // stayed behind, "low" would go on giving way to a task that no longer exists.
    EXPECT_EQ(holderGate->WaitingCounter(), 1);
    cors->StopCoroutine(holder);
    Frame();
    EXPECT_TRUE(Passed("low"));  // no high priority is left at the gate

    // Free and nobody waiting: the entry has gone, a newcomer starts a fresh gate.
    cors->StopCoroutine(low);
    auto fresh = Queue("leave", Priority::LOW);
    Arrive(cors, "fresh", fresh);
    EXPECT_TRUE(Passed("fresh"));
    EXPECT_EQ(fresh->WaitingCounter(), 0);
    EXPECT_EQ(holderGate->WaitingCounter(), 0);
}

TEST_F(GateTest, ReleaseFreesTheGateAtOnceAndTheHoldersEndChangesNothingMore) {
    auto holderGate = Queue("release", Priority::LOW);
    CorpPtr holder = Arrive(cors, "holder", holderGate);
    CorpPtr waiter = Arrive(cors, "waiter", Queue("release", Priority::LOW));
    // The holder's task goes on running; only its hold ends, and the waiter takes over at the next
    // frame.
    holderGate->Release();
    Frame();
    EXPECT_TRUE(Passed("waiter"));

    // The gate belongs to the waiter by now, so the end of the former holder must not free it;
    // "late" has to queue.
    cors->StopCoroutine(holder);
    auto late = Queue("release", Priority::LOW);
    Arrive(cors, "late", late);
    EXPECT_FALSE(Passed("late"));
    EXPECT_EQ(late->WaitingCounter(), 1);
}

TEST_F(GateTest, YieldingAYIWaitIfBusyAgainGivesUpThePlaceItHad) {
    auto body = [](Trace* trace, std::shared_ptr<YIWaitIfBusy> gate) -> Routine {
        co_yield gate;
        co_yield nullptr;
        // The task holds this gate already. Without giving up its old place first, it would wait
        // for itself and never get to "again".
        co_yield gate;
        trace->push_back("again");
        for (;;)
            co_yield nullptr;
    };
    auto gate = Queue("again", Priority::LOW);
    CorpPtr corp = cors->StartCoroutine([this, body, gate] { return body(&trace, gate); });
    Frame();
    EXPECT_EQ(trace, (Trace{"again"}));
    EXPECT_EQ(gate->WaitingCounter(), 0);
    // One stop has to free the gate completely, even though the object was yielded twice; a
    // leftover hold would keep "next" waiting.
    cors->StopCoroutine(corp);
    auto next = Queue("again", Priority::LOW);
    Arrive(cors, "next", next);
    EXPECT_TRUE(Passed("next"));
}
