// The worker thread with a quit flag.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "scheduler/ABaseThread.h"

namespace {

// Counts its workers; each runs until asked to quit, or ends by itself when told to.
class CountingThread : public ABaseThread {
public:
    // Stopping here ends the worker while the counters and the override it uses still exist; the
    // base class's destructor would run after they are gone.
    ~CountingThread() override { Stop(); }
    std::atomic<int> mRuns{0};
    std::atomic<bool> mEndByItself{false};

protected:
    void WorkerThread() override {
        ++mRuns;
        while (!IsQuit() && !mEndByItself)
            std::this_thread::yield();
    }
};

// Spins until the value is exactly `wanted`, without a time limit, so a counter that passes it
// hangs the test.
void WaitFor(const std::atomic<int>& value, int wanted) {
    while (value.load() != wanted)
        std::this_thread::yield();
}

}  // namespace

TEST(ABaseThreadTest, StartWhileAliveDoesNothingAndStopEndsTheWorker) {
    CountingThread thread;
    EXPECT_FALSE(thread.IsAlive());
    thread.Start();
    EXPECT_TRUE(thread.IsAlive());
    WaitFor(thread.mRuns, 1);
    // A second worker would raise mRuns to 2, which the last check would show.
    thread.Start(ABaseThread::ThreadPriority::HIGHEST);
    thread.Stop();
    EXPECT_TRUE(thread.IsQuit());
    EXPECT_FALSE(thread.IsAlive());
    EXPECT_EQ(thread.mRuns, 1);
}

TEST(ABaseThreadTest, AStartAfterStopClearsTheQuitFlagAndRunsANewWorker) {
    CountingThread thread;
    thread.Start(ABaseThread::ThreadPriority::BELOW_NORMAL);
    thread.Stop();
    thread.Start();
    EXPECT_FALSE(thread.IsQuit());
    // Reaching 2 needs the first worker to have counted as well, although Stop followed its start
    // at once.
    WaitFor(thread.mRuns, 2);
    EXPECT_TRUE(thread.IsAlive());
}

TEST(ABaseThreadTest, AWorkerThatEndedByItselfIsNotAliveAndCanBeStartedAgain) {
    CountingThread thread;
    thread.mEndByItself = true;
    thread.Start();
    while (thread.IsAlive())
        std::this_thread::yield();
    // Cleared before the restart, or the new worker would end at once too.
    thread.mEndByItself = false;
    thread.Start();
    WaitFor(thread.mRuns, 2);
    EXPECT_TRUE(thread.IsAlive());
}
