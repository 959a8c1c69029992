#pragma once
// Base of everything attached to a scene node. The engine calls the moments a component
// overrides; see Engine.h for the frame order and the creation and activation rules.
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/MessageMap.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

class Node;
class Engine;
class Collision;
class Collider;

class Component : public Object {
public:
    Component();
    ~Component() override;

    // The node it is attached to. A component that was never added to a node has none, and
    // asking for it is the caller's mistake: a Debug build stops with a line naming the type.
    Node& GetNode() const {
#ifndef NDEBUG
        if (!mNode) UsedWithoutNode();
#endif
        return *mNode;
    }
    // The name the type was registered under ("GameScript"); "Component" for unregistered types.
    const std::string& TypeName() const;

    // A disabled component gets no updates; its node and its tasks live on.
    bool Enabled() const { return mEnabled; }
    void Enabled(bool enabled);
    bool IsActiveAndEnabled() const;
    bool IsAwake() const { return mAwake; }
    bool IsDestroyed() const { return mDestroyed; }

    // The named messages this type answers (see MessageMap.h). Derived types that answer
    // messages build their map on top of their base's.
    virtual const MessageMap& Messages() const;

    // Engine tasks: short routines the engine advances once per frame after Update, held by
    // this component. Several tasks may share a name; StopTask stops all of them. A task
    // waits one frame on `co_yield nullptr`, or on a WaitForSeconds / WaitForSecondsRealtime /
    // WaitUntil of EngineWaits.h. Deactivating the node stops its tasks (not so disabling the
    // component); destroying the component ends them.
    void StartTask(const std::string& name, RoutineBody body);
    void StartTask(const std::string& name, Routine routine);
    void StopTask(const std::string& name);
    void StopAllTasks();
    bool IsTaskRunning(const std::string& name) const;

    // Delayed calls on game time, cancellable by name. A repeat interval > 0 calls again
    // every interval until cancelled.
    void Invoke(const std::string& name, float seconds, std::function<void()> call, float repeat = 0.0f);
    void CancelInvoke(const std::string& name);
    void CancelInvoke();
    bool IsInvoking(const std::string& name) const;

    template <class T>
    T* GetComponent() const;

    // The engine's moments. Public so that the engine and tests can call them; game code
    // never calls them directly.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionStay(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}

private:
    friend class Node;
    friend class Engine;
    friend struct SceneLoaderDetail;
    struct Task;
    struct Invocation;

    void AdvanceTasks();
    void AdvanceInvocations();
    [[noreturn]] void UsedWithoutNode() const;

    Node* mNode = nullptr;
    Engine* mEngine = nullptr;         // set while the component is live (in a live scene)
    size_t mSlot = 0;                  // its place in the engine's update list
    bool mEnabled = true;
    bool mAwake = false;
    bool mStarted = false;
    bool mDestroyed = false;
    bool mOnDestroyCalled = false;
    bool mEnabledCalled = false;       // OnEnable ran and OnDisable has not yet
    std::string const* mTypeName = nullptr;
    std::vector<std::unique_ptr<Task>> mTasks;
    std::vector<Invocation> mInvocations;
};

#include "platform/core/Node.h"

template <class T>
T* Component::GetComponent() const {
    return GetNode().GetComponent<T>();
}
