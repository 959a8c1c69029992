/*
 * Runs a component's engine tasks and delayed calls, switches it on and off with the matching
 * callbacks, and takes it out of its engine when it is destroyed. Tasks and delayed calls sit in
 * two lists. Stopping or cancelling here only sets a flag, and the flagged entries are erased at
 * the end of AdvanceTasks and AdvanceInvocations, so a body may start or stop work while the lists
 * are being walked. Exceptions derived from std::exception that a task or delayed call throws are
 * logged and go no further.
 */
#include "platform/core/Component.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineWaits.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Time.h"

struct Component::Task {
    std::string name;
    Routine routine;
    // Null means that the task is due again on the next frame.
    std::shared_ptr<EngineWait> wait;
    // The frame of the latest step, which keeps a task from advancing twice in one frame.
    int64_t steppedFrame = -1;
    bool stopped = false;
};

struct Component::Invocation {
    std::string name;
    // In seconds of game time, on the same clock as Time::GameTime.
    double due = 0.0;
    float repeat = 0.0f;
    std::function<void()> call;
    bool cancelled = false;
};

namespace {
const std::string kUnregistered = "Component";
}

Component::Component() = default;

Component::~Component() {
    if (mEngine) mEngine->Unregister(*this);
}

const std::string& Component::TypeName() const {
    if (!mTypeName) {
        // typeid sees the dynamic type, so the first call must come after construction: inside a
        // base constructor it would find the base, and that name would stay cached.
        const ComponentType* type = ComponentRegistry::Instance().Find(std::type_index(typeid(*this)));
        const_cast<Component*>(this)->mTypeName = type ? &type->name : &kUnregistered;
    }
    return *mTypeName;
}

// On an inactive node, or outside an engine, only the flag changes and no callback runs.
void Component::Enabled(bool enabled) {
    if (mEnabled == enabled) return;
    mEnabled = enabled;
    if (!mNode || !mNode->ActiveInHierarchy() || !mEngine) return;
    if (enabled && !mEnabledCalled) {
        // Set before the callback, so that an Enabled(false) made inside OnEnable still gets its
        // OnDisable.
        mEnabledCalled = true;
        Engine::Call(*this, "OnEnable", [](Component& c) { c.OnEnable(); });
    } else if (!enabled && mEnabledCalled) {
        mEnabledCalled = false;
        Engine::Call(*this, "OnDisable", [](Component& c) { c.OnDisable(); });
    }
}

void Component::UsedWithoutNode() const {
    const std::string line =
        TypeName() + ": component used without a node (add it with Node::AddComponent before using it)\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    std::abort();
}

bool Component::IsActiveAndEnabled() const { return mEnabled && mNode && mNode->ActiveInHierarchy() && !mDestroyed; }

const MessageMap& Component::Messages() const {
    static const MessageMap none;
    return none;
}

// ---- engine tasks -------------------------------------------------------------------------

void Component::StartTask(const std::string& name, RoutineBody body) {
    // Calling an empty std::function would throw std::bad_function_call.
    if (!body) {
        Log::Error(TypeName() + " on " + GetNode().Path() + ": task '" + name + "' has no body");
        return;
    }
    StartTask(name, body());
}

void Component::StartTask(const std::string& name, Routine routine) {
    if (!mNode || !mNode->ActiveInHierarchy()) {
        Log::Warning(TypeName() + ": task '" + name + "' not started: its node is inactive");
        return;
    }
    auto task = std::make_unique<Task>();
    task->name = name;
    task->routine = std::move(routine);
    // The list owns the task through a unique_ptr, so this address holds even if the step starts
    // more tasks and the vector grows.
    Task* t = task.get();
    mTasks.push_back(std::move(task));
    // The first step runs inside this call, up to the task's first wait.
    t->steppedFrame = Time::FrameCount();
    bool running = false;
    try {
        running = t->routine.MoveNext();
    } catch (const std::exception& e) {
        Log::Error(TypeName() + " on " + mNode->Path() + ": task '" + name + "': " + e.what());
    }
    // The body may have stopped its own tasks or more: find it again by address.
    auto it = std::find_if(mTasks.begin(), mTasks.end(), [t](auto& p) { return p.get() == t; });
    // If the task is gone from the list, t dangles: only its address may be compared, as done
    // above.
    if (it == mTasks.end()) return;
    if (!running || t->stopped) {
        // A body that finished, threw or stopped itself stays in the list, flagged, until
        // AdvanceTasks erases it.
        t->stopped = true;
        return;
    }
    t->wait = YieldedAs<EngineWait>(t->routine.Current());
    if (t->wait) t->wait->Begin();
}

// Erasing here would destroy the routine of a task that stops itself while it is still running.
void Component::StopTask(const std::string& name) {
    for (auto& t : mTasks)
        if (t->name == name) t->stopped = true;
}

void Component::StopAllTasks() {
    for (auto& t : mTasks) t->stopped = true;
}

bool Component::IsTaskRunning(const std::string& name) const {
    return std::any_of(mTasks.begin(), mTasks.end(), [&](auto& t) { return !t->stopped && t->name == name; });
}

void Component::AdvanceTasks() {
    const int64_t frame = Time::FrameCount();
    // Tasks started during this loop are appended and wait for the next frame.
    const size_t count = mTasks.size();
    // The size is checked again on each pass because a step may shorten the list.
    for (size_t i = 0; i < count && i < mTasks.size(); ++i) {
        Task* t = mTasks[i].get();
        // A task started in frame 10 that yields nullptr has steppedFrame 10, so it is skipped for
        // the rest of that frame and steps again in frame 11.
        if (t->stopped || t->steppedFrame == frame) continue;
        if (t->wait && !t->wait->Ready()) continue;
        t->steppedFrame = frame;
        bool running = false;
        try {
            running = t->routine.MoveNext();
        } catch (const std::exception& e) {
            Log::Error(TypeName() + " on " + mNode->Path() + ": task '" + t->name + "': " + e.what());
        }
        if (!running) {
            t->stopped = true;
            continue;
        }
        t->wait = YieldedAs<EngineWait>(t->routine.Current());
        if (t->wait) t->wait->Begin();
    }
    std::erase_if(mTasks, [](auto& t) { return t->stopped; });
}

// ---- delayed calls ------------------------------------------------------------------------

void Component::Invoke(const std::string& name, float seconds, std::function<void()> call, float repeat) {
    // Even with zero seconds the call does not run in here but in a later pass of
    // AdvanceInvocations. Invoked at time 2.0 with 0.5 seconds and a repeat of 1, it is due at
    // 2.5, then 3.5.
    mInvocations.push_back(Invocation{name, Time::GameTime() + seconds, repeat, std::move(call), false});
}

void Component::CancelInvoke(const std::string& name) {
    for (auto& inv : mInvocations)
        if (inv.name == name) inv.cancelled = true;
}

void Component::CancelInvoke() {
    for (auto& inv : mInvocations) inv.cancelled = true;
}

bool Component::IsInvoking(const std::string& name) const {
    return std::any_of(mInvocations.begin(), mInvocations.end(),
                       [&](auto& inv) { return !inv.cancelled && inv.name == name; });
}

void Component::AdvanceInvocations() {
    const double now = Time::GameTime();
    const size_t count = mInvocations.size();
    for (size_t i = 0; i < count && i < mInvocations.size(); ++i) {
        // The small tolerance lets a call run on time when adding up the times has rounded its due
        // time slightly upwards.
        if (mInvocations[i].cancelled || mInvocations[i].due > now + 1e-9) continue;
        // Copy out: the call may add invocations and move the vector.
        std::function<void()> call = mInvocations[i].call;
        // The next time counts from the due time, not from now, so repeats do not drift. Each pass
        // makes at most one call per entry: due at 2.5 with repeat 1 and now 4.6, it runs once,
        // moves to 3.5 and catches up in later passes. Doing this before the call lets the call
        // cancel its own repeat.
        if (mInvocations[i].repeat > 0.0f)
            mInvocations[i].due += mInvocations[i].repeat;
        else
            mInvocations[i].cancelled = true;
        try {
            call();
        } catch (const std::exception& e) {
            // A repeating call that threw stays scheduled, unlike a task, which ends.
            Log::Error(TypeName() + " on " + mNode->Path() + ": delayed call '" + mInvocations[i].name + "': " + e.what());
        }
    }
    std::erase_if(mInvocations, [](auto& inv) { return inv.cancelled; });
}
