#include "scheduler/ABaseThread.h"

#include <sys/resource.h>
#include <unistd.h>

namespace {
// Normal threads share one scheduling class on Linux, so a priority is a nice value of the
// worker; raising it above normal needs privileges and is skipped without them.
void ApplyPriority(ABaseThread::ThreadPriority priority) {
    int nice = 0;
    switch (priority) {
        case ABaseThread::ThreadPriority::LOWEST:
            nice = 10;
            break;
        case ABaseThread::ThreadPriority::BELOW_NORMAL:
            nice = 5;
            break;
        case ABaseThread::ThreadPriority::NORMAL:
            return;
        case ABaseThread::ThreadPriority::ABOVE_NORMAL:
            nice = -5;
            break;
        case ABaseThread::ThreadPriority::HIGHEST:
            nice = -10;
            break;
    }
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), nice);
}
}  // namespace

ABaseThread::~ABaseThread() {
    mQuitThreadFlag.store(true);
    if (mWorkerThread.joinable()) {
        if (mWorkerThread.get_id() == std::this_thread::get_id())
            mWorkerThread.detach();
        else
            mWorkerThread.join();
    }
}

void ABaseThread::Start(ThreadPriority priority) {
    if (IsAlive()) return;
    if (mWorkerThread.joinable()) mWorkerThread.join();  // a worker that has ended
    mQuitThreadFlag.store(false);
    mAliveFlag.store(true);
    mWorkerThread = std::thread([this, priority] {
        ApplyPriority(priority);
        WorkerThread();
        mAliveFlag.store(false);
    });
}

bool ABaseThread::IsAlive() const {
    return mWorkerThread.joinable() && mAliveFlag.load();
}

void ABaseThread::Stop() {
    mQuitThreadFlag.store(true);
    if (mWorkerThread.joinable() && mWorkerThread.get_id() != std::this_thread::get_id())
        mWorkerThread.join();
}
