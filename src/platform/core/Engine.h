#pragma once
// The engine: owns the scenes, the clock and the services, and runs the frame.
//
// Frame order (fixed): input (services' BeginFrame) -> Start of components new since the
// last frame -> fixed steps (each: FixedUpdate of every component, then the services'
// FixedStep: physics transforms, the Bullet step, trigger and contact events) -> Update ->
// engine tasks and delayed calls -> LateUpdate -> render -> destruction of what was
// destroyed during the frame -> a pending scene change.
//
// Creation and activation: creating a node, adding a component to an active node or copying
// a template runs Awake and OnEnable of the active components inside that call. Start runs
// before a component's first Update or FixedUpdate, after its whole load has had Awake and
// OnEnable. Objects created during a frame take part from the next frame. An exception from
// one component is logged and ends only that call.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/core/ActiveStack.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"

class Node;
class Component;
class Scene;

// A backend plugged into the frame (window and input, physics, audio, rendering).
class EngineService {
public:
    virtual ~EngineService() = default;
    virtual void BeginFrame() {}
    virtual void FixedStep() {}
    virtual void Render() {}
    virtual void EndFrame() {}
};

struct EngineConfig {
    bool headless = true;
    // Seconds of one virtual frame in headless runs.
    double virtualFrameSeconds = 1.0 / 60.0;
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine that game code reaches through the static helpers: the newest one still
    // alive, whatever order older ones went in; nullptr when there is none.
    static Engine* Current();

    const EngineConfig& Config() const { return mConfig; }
    bool Headless() const { return mConfig.headless; }
    Clock& GetClock() { return mClock; }

    // Services, in the order they were added.
    void AddService(std::unique_ptr<EngineService> service);
    template <class T>
    T* GetService() const {
        for (const auto& s : mServices)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    // Scenes. LoadScene changes the scene at the end of the frame; LoadSceneNow at once (the
    // program's first scene, tests). Both throw SceneError for a broken scene file.
    Scene& ActiveScene() { return *mActive; }
    Scene& PersistentScene() { return *mPersistent; }
    Scene& NewScene(std::string name);
    bool CanLoadScene(std::string_view name) const;
    void LoadScene(std::string name);
    Scene& LoadSceneNow(std::string_view name);
    Scene& LoadSceneFromText(std::string_view name, std::string_view json);
    // Keeps a root node (and what hangs below it) across scene changes.
    void DontDestroyOnLoad(Node& node);
    // A node by absolute path or name, in the active scene and then among the kept nodes.
    Node* Find(std::string_view pathOrName) const;

    // Templates: assets/templates/NAME.json, loaded once and kept; never live. Scene files name
    // one in a reference field as "templates/NAME". Throws SceneError for a broken file.
    Node* Template(std::string_view name);
    // A copy of a node (a template or a live node) under `parent`, or a root of the active
    // scene. References inside the copied tree point into the copy. Awake and OnEnable of the
    // copy's active components have run when this returns.
    Node* Instantiate(const Node& original, Node* parent = nullptr);

    // Destruction at the end of the frame (still readable until then), or at once.
    void Destroy(Node& node);
    void Destroy(Component& component);
    void DestroyImmediate(Node& node);
    void DestroyImmediate(Component& component);

    // One frame; Run loops until Quit or `frames` frames (-1: no limit) and answers the
    // frames run.
    void RunFrame();
    int64_t Run(int64_t frames = -1);
    // Ends Run after the current frame, and every later Run of this engine before its first
    // frame. Only this engine: one made after it runs until it is asked itself.
    // Application::Quit asks the current engine.
    void Quit() { mQuitRequested = true; }
    bool QuitRequested() const { return mQuitRequested; }
    // The app went to the background (true) or came back (false).
    void SetApplicationPaused(bool paused);
    bool ApplicationPaused() const { return mPaused; }

    // Calls one moment of a component, `call(component)`; an exception is logged with the
    // component's type, node and moment and ends only that call. `call` may capture.
    template <class F>
    static void Call(Component& component, const char* moment, F&& call) {
        using Callable = std::remove_reference_t<F>;
        CallThrough(
            component, moment, [](Component& c, void* f) { (*static_cast<Callable*>(f))(c); },
            const_cast<void*>(static_cast<const void*>(&call)));
    }

private:
    friend class Node;
    friend class Component;
    friend class Scene;

    static void CallThrough(Component& component, const char* moment, void (*call)(Component&, void*),
                            void* callable);
    void Register(Component& component);
    void Unregister(Component& component);
    void RunPhase(size_t count, void (*phase)(Component&), bool needsStart);
    void DestroyNodeNow(Node& node);
    // OnDisable, then OnDestroy, of every component in the trees; frees nothing.
    void NotifyDestroyed(const std::vector<Node*>& trees);
    void DestroyComponentNow(Component& component);
    void FlushDestroyed();
    void ReplaceScene(std::unique_ptr<Scene> scene);
    void CompactUpdateList();

    EngineConfig mConfig;
    Clock mClock;
    ActiveStack<Engine>::Link mCurrentLink{*this};
    std::vector<std::unique_ptr<EngineService>> mServices;
    std::unique_ptr<Scene> mActive;
    std::unique_ptr<Scene> mPersistent;
    std::unordered_map<std::string, std::unique_ptr<Scene>> mTemplates;
    std::vector<std::string> mTemplatesLoading;  // names being read, innermost last
    std::vector<Component*> mUpdateList;         // live components in creation order; null: gone
    size_t mUpdateListHoles = 0;
    std::vector<Ref<Node>> mDoomedNodes;
    std::vector<Ref<Component>> mDoomedComponents;
    std::string mPendingScene;
    bool mPaused = false;
    bool mQuitRequested = false;
    int mFrameDepth = 0;
    double mLastRealTime = 0.0;
};

// The static helpers game code uses, on the current engine.
Node* Instantiate(const Node& original, Node* parent = nullptr);
void Destroy(Node* node);
void Destroy(Component* component);
void DestroyImmediate(Node* node);
void DestroyImmediate(Component* component);
void DontDestroyOnLoad(Node* node);
