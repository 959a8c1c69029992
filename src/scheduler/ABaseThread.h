#pragma once
// A worker thread with a quit flag. A derived class implements WorkerThread(), which polls
// IsQuit() and returns once it turns true, and calls Stop() in its own destructor (the worker
// must not outlive the object whose WorkerThread it runs).
#include <atomic>
#include <thread>

class ABaseThread {
public:
    enum class ThreadPriority { LOWEST, BELOW_NORMAL, NORMAL, ABOVE_NORMAL, HIGHEST };

    ABaseThread() = default;
    virtual ~ABaseThread();
    ABaseThread(const ABaseThread&) = delete;
    ABaseThread& operator=(const ABaseThread&) = delete;

    // Nothing while a worker is alive; otherwise clears the quit flag and starts a worker.
    void Start() { Start(ThreadPriority::NORMAL); }
    void Start(ThreadPriority priority);
    bool IsAlive() const;
    // Sets the quit flag and waits for the worker to end (from any thread but the worker).
    void Stop();
    bool IsQuit() const { return mQuitThreadFlag.load(); }

protected:
    virtual void WorkerThread() = 0;

private:
    std::thread mWorkerThread;
    std::atomic<bool> mQuitThreadFlag{false};  // sequentially consistent: a full barrier each way
    std::atomic<bool> mAliveFlag{false};
};
