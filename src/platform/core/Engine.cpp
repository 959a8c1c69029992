/*
 * Drives components and services through one frame after another and carries out creation, scene
 * changes and destruction around them. Components sit in an update list that RunFrame walks by
 * index; one that leaves becomes a null hole, squeezed out at the end of the frame, so indexes
 * stay valid while callbacks run. Destroy marks and queues an object and LoadScene stores a name;
 * RunFrame acts on both after rendering, destruction first. Component moments run inside a try
 * block, so a std::exception is logged and the frame goes on.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/core/Application.h"
#include "platform/core/Component.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneError.h"
#include "platform/core/SceneLoader.h"

namespace {
// Constant-initialized, so an Engine built during another file's static initialization finds the
// stack ready.
constinit ActiveStack<Engine> gEngines;

double SteadySeconds() {
    using namespace std::chrono;
    // Set on the first call, so results count from there; callers use only the difference of two
    // results.
    static const auto start = steady_clock::now();
    return duration<double>(steady_clock::now() - start).count();
}

std::filesystem::path ScenePath(std::string_view name) {
    return std::filesystem::path(Application::AssetRoot()) / "scenes" / (std::string(name) + ".json");
}
}  // namespace

Engine::Engine(EngineConfig config) : mConfig(config) {
    // Pushed first, so Current() already answers this engine while the scenes are built.
    gEngines.Push(mCurrentLink);
    mClock.Activate();
    // An empty scene stands in until one is loaded, so RunFrame and Find can use mActive without a
    // null check.
    mActive = std::make_unique<Scene>(*this, "Empty");
    mPersistent = std::make_unique<Scene>(*this, "DontDestroyOnLoad");
    // Taken last, so the time spent building the scenes does not count toward the first frame's
    // delta.
    mLastRealTime = SteadySeconds();
}

Engine::~Engine() {
    ++mFrameDepth;  // nothing below may flush while the scenes go
    // The game ends as a scene change ends a scene: every component hears OnDisable and
    // OnDestroy while the services (physics, sound) are still there.
    std::vector<Node*> roots;
    for (Scene* scene : {mActive.get(), mPersistent.get()})
        for (size_t i = 0; i < scene->RootCount(); ++i)
            roots.push_back(scene->RootNode(i));
    // One call for both scenes: each component in either has had its OnDisable before the first
    // OnDestroy runs.
    NotifyDestroyed(roots);
    mActive.reset();
    mPersistent.reset();
    mTemplates.clear();
    mServices.clear();
    // Removed by its link, not popped, as a newer engine may still sit above this one.
    gEngines.Remove(mCurrentLink);
}

Engine* Engine::Current() {
    return gEngines.Top();
}

void Engine::AddService(std::unique_ptr<EngineService> service) {
    mServices.push_back(std::move(service));
}

// The untyped back end of the Call template: `callable` is the caller's function object as void*,
// and `call` casts it back. Types not derived from std::exception pass through to the caller.
void Engine::CallThrough(Component& component, const char* moment, void (*call)(Component&, void*),
                         void* callable) {
    try {
        call(component, callable);
    } catch (const std::exception& e) {
        Log::Error(component.TypeName() + "." + moment + " on " + component.GetNode().Path() + ": " +
                   e.what());
    }
}

// ---- update list --------------------------------------------------------------------------

void Engine::Register(Component& component) {
    component.mEngine = this;
    // The slot is the component's index in the list, which lets Unregister find the entry without
    // a search.
    component.mSlot = mUpdateList.size();
    mUpdateList.push_back(&component);
}

void Engine::Unregister(Component& component) {
    // The slot counts only if the list still holds this very component there, so a second call
    // changes no entry. Nulling instead of erasing keeps the other slots right for a loop that is
    // under way.
    if (component.mSlot < mUpdateList.size() && mUpdateList[component.mSlot] == &component) {
        mUpdateList[component.mSlot] = nullptr;
        ++mUpdateListHoles;
    }
    component.mEngine = nullptr;
}

void Engine::CompactUpdateList() {
    if (mUpdateListHoles == 0) return;
    size_t out = 0;
    // Closes the holes in place and keeps the order: [A, null, B] becomes [A, B], and B's slot
    // goes from 2 to 1. The write position never passes the read position.
    for (Component* c : mUpdateList)
        if (c) {
            c->mSlot = out;
            mUpdateList[out++] = c;
        }
    mUpdateList.resize(out);
    mUpdateListHoles = 0;
}

void Engine::RunPhase(size_t count, void (*phase)(Component&), bool needsStart) {
    // Walks by index because a callback may register components, and the push_back may reallocate
    // the list. `count` is the length at the start of the frame, which keeps newcomers out.
    for (size_t i = 0; i < count && i < mUpdateList.size(); ++i) {
        Component* c = mUpdateList[i];
        if (!c || !c->IsActiveAndEnabled()) continue;
        if (needsStart && !c->mStarted) {
            // Set before the call, so a Start that throws is not run again. This branch serves
            // components that were enabled after the frame's own Start pass.
            c->mStarted = true;
            Call(*c, "Start", [](Component& x) { x.Start(); });
            // Start may have disabled or removed the component. The slot is compared first, so c
            // is not dereferenced once it is gone.
            if (!(i < mUpdateList.size() && mUpdateList[i] == c) || !c->IsActiveAndEnabled()) continue;
        }
        phase(*c);
    }
}

// ---- frame --------------------------------------------------------------------------------

void Engine::RunFrame() {
    ++mFrameDepth;
    if (mConfig.headless) {
        // Each headless frame has the same length whatever the real time: with the default, 60
        // frames hand the clock one second in total.
        mClock.AdvanceFrame(mConfig.virtualFrameSeconds);
    } else {
        const double now = SteadySeconds();
        mClock.AdvanceFrame(now - mLastRealTime);
        mLastRealTime = now;
    }
    // Read from the active scene each frame, before the due steps are counted; a rate of 50 gives
    // steps of 0.02 seconds.
    mClock.mFixedDeltaTime = 1.0f / mActive->FixedRate();

    for (size_t i = 0; i < mServices.size(); ++i)
        mServices[i]->BeginFrame();

    // Components that join during this frame take part from the next one.
    const size_t count = mUpdateList.size();
    // A pass of its own, so the active newcomers have all had Start before any component's first
    // FixedUpdate.
    for (size_t i = 0; i < count && i < mUpdateList.size(); ++i) {
        Component* c = mUpdateList[i];
        if (c && !c->mStarted && c->IsActiveAndEnabled()) {
            c->mStarted = true;
            Call(*c, "Start", [](Component& x) { x.Start(); });
        }
    }

    // With zero steps due, the frame runs no FixedUpdate and no FixedStep.
    const int steps = mClock.DueFixedSteps();
    for (int step = 0; step < steps; ++step) {
        mClock.BeginFixedStep();
        RunPhase(
            count, [](Component& c) { Call(c, "FixedUpdate", [](Component& x) { x.FixedUpdate(); }); }, true);
        for (size_t i = 0; i < mServices.size(); ++i)
            mServices[i]->FixedStep();
        mClock.EndFixedStep();
    }

    RunPhase(
        count, [](Component& c) { Call(c, "Update", [](Component& x) { x.Update(); }); }, true);

    // Engine tasks run while the node is active, also when the component is disabled.
    for (size_t i = 0; i < count && i < mUpdateList.size(); ++i) {
        Component* c = mUpdateList[i];
        if (!c || c->mDestroyed || !c->mNode->ActiveInHierarchy()) continue;
        if (!c->mInvocations.empty()) c->AdvanceInvocations();
        // The delayed calls may have removed c, so its slot is compared again before c is touched.
        if (i < mUpdateList.size() && mUpdateList[i] == c && !c->mTasks.empty()) c->AdvanceTasks();
    }

    RunPhase(
        count, [](Component& c) { Call(c, "LateUpdate", [](Component& x) { x.LateUpdate(); }); }, true);

    for (size_t i = 0; i < mServices.size(); ++i)
        mServices[i]->Render();

    --mFrameDepth;
    // Comes before the scene change, so doomed objects get their last callbacks while their own
    // scene is still in place.
    FlushDestroyed();
    if (!mPendingScene.empty()) {
        // Taken out before loading, so a LoadScene called from the new scene's Awake stays pending
        // for the next frame. The clear is needed because a moved-from string has no specified
        // content.
        std::string name = std::move(mPendingScene);
        mPendingScene.clear();
        try {
            LoadSceneNow(name);
        } catch (const SceneError& e) {
            Log::Error(std::string("scene change failed: ") + e.what());
            Quit();
        }
    }
    // Moves slots, so it must wait until the phases above have finished with their indexes.
    CompactUpdateList();
    for (size_t i = 0; i < mServices.size(); ++i)
        mServices[i]->EndFrame();
}

int64_t Engine::Run(int64_t frames) {
    int64_t done = 0;
    // Quit is tested before each frame, so a Run after Quit returns 0.
    while ((frames < 0 || done < frames) && !mQuitRequested) {
        const double begin = SteadySeconds();
        RunFrame();
        ++done;
        if (!mConfig.headless && Application::TargetFrameRate() > 0) {
            // At a target of 50 the budget is 0.02 seconds: a frame that took 0.005 sleeps 0.015.
            // A longer frame gets no sleep, and the next one does not make up for it.
            const double budget = 1.0 / Application::TargetFrameRate();
            const double spent = SteadySeconds() - begin;
            if (spent < budget) std::this_thread::sleep_for(std::chrono::duration<double>(budget - spent));
        }
    }
    return done;
}

void Engine::SetApplicationPaused(bool paused) {
    if (mPaused == paused) return;
    mPaused = paused;
    // Disabled and inactive components are told too; only destroyed ones are passed over.
    for (size_t i = 0; i < mUpdateList.size(); ++i) {
        Component* c = mUpdateList[i];
        if (!c || c->mDestroyed) continue;
        try {
            c->OnApplicationPause(paused);
        } catch (const std::exception& e) {
            Log::Error(c->TypeName() + ".OnApplicationPause on " + c->mNode->Path() + ": " + e.what());
        }
    }
}

// ---- scenes -------------------------------------------------------------------------------

Scene& Engine::NewScene(std::string name) {
    ReplaceScene(std::make_unique<Scene>(*this, std::move(name)));
    return *mActive;
}

void Engine::ReplaceScene(std::unique_ptr<Scene> scene) {
    // The old scene's objects get OnDisable and OnDestroy before the new scene's Awake, all of
    // them before any is freed, so that one root's OnDestroy may still reach another root.
    if (mActive && mActive->RootCount() > 0) {
        std::vector<Node*> roots;
        for (size_t i = 0; i < mActive->RootCount(); ++i)
            roots.push_back(mActive->RootNode(i));
        NotifyDestroyed(roots);
        // Freed before the assignment; a plain move would make the new scene current while the old
        // nodes are still being deleted.
        mActive.reset();
    }
    mActive = std::move(scene);
}

bool Engine::CanLoadScene(std::string_view name) const {
    std::error_code ec;
    // The error_code overload makes a file system error answer false instead of throwing.
    return !name.empty() && std::filesystem::is_regular_file(ScenePath(name), ec);
}

void Engine::LoadScene(std::string name) {
    // The last call before the end of the frame wins, and an empty name cancels a pending change.
    mPendingScene = std::move(name);
}

Scene& Engine::LoadSceneNow(std::string_view name) {
    const std::string file = "scenes/" + std::string(name) + ".json";
    if (!CanLoadScene(name))
        throw SceneError("'" + file + "': no such scene under " + Application::AssetRoot());
    return LoadSceneFromText(name, SceneLoader::ReadText(ScenePath(name).string(), file));
}

Scene& Engine::LoadSceneFromText(std::string_view name, std::string_view json) {
    const std::string label = "scenes/" + std::string(name) + ".json";
    const nlohmann::json doc = SceneLoader::Parse(json, label);
    // Built aside first: a broken file leaves the running scene alone.
    auto scene = std::make_unique<Scene>(*this, std::string(name));
    // Not live while it is built; the components wake in the last loop below, after the old scene
    // has ended.
    scene->mLive = false;
    SceneLoader::LoadScene(doc, label, *scene);
    ReplaceScene(std::move(scene));
    mActive->mLive = true;
    mClock.mFixedDeltaTime = 1.0f / mActive->FixedRate();
    // Handles, not indexes: an Awake may move its root to the kept scene or destroy it.
    std::vector<Ref<Node>> roots;
    for (size_t i = 0; i < mActive->RootCount(); ++i) {
        roots.emplace_back(mActive->RootNode(i));
        // Every root learns its scene before the first Awake runs, as that Awake may reach other
        // roots.
        mActive->RootNode(i)->SetSceneRecursive(mActive.get());
    }
    for (Ref<Node>& root : roots)
        if (root) root->UpdateActiveInHierarchy(root->GetScene()->IsLive());
    return *mActive;
}

void Engine::DontDestroyOnLoad(Node& node) {
    if (node.Parent()) {
        Log::Warning("node " + node.Path() + ": only a root node can be kept across scene changes");
        return;
    }
    if (node.GetScene() == mPersistent.get()) return;
    Scene* from = node.GetScene();
    // Ownership passes from the old scene through `owned` to the kept scene; if the old scene
    // hands back nothing, the node stays as it is.
    std::unique_ptr<Node> owned = from ? from->ReleaseRoot(&node) : nullptr;
    if (!owned) return;
    mPersistent->AdoptRoot(std::move(owned));
    node.SetSceneRecursive(mPersistent.get());
}

Node* Engine::Find(std::string_view pathOrName) const {
    if (Node* n = mActive->Find(pathOrName)) return n;
    return mPersistent->Find(pathOrName);
}

// ---- templates and copies -----------------------------------------------------------------

Node* Engine::Template(std::string_view name) {
    auto it = mTemplates.find(std::string(name));
    // Callers share this one node, which the template's scene owns; Instantiate makes the copies.
    if (it != mTemplates.end()) return it->second->RootNode(0);
    const std::string label = "templates/" + std::string(name) + ".json";
    // Names come from scene files: one may not lead out of the templates folder.
    const auto outside = [](std::string_view n) {
        if (n.empty() || n.front() == '/' || n.find('\\') != std::string_view::npos) return true;
        // Checks each piece between slashes: "a/b" passes, "a/../b" fails on "..", and "a//b" and
        // "a/" fail on an empty piece. The <= lets the loop see the empty piece after a trailing
        // slash.
        for (size_t at = 0; at <= n.size();) {
            const size_t end = std::min(n.find('/', at), n.size());
            if (n.substr(at, end - at) == ".." || end == at) return true;
            at = end + 1;
        }
        return false;
    };
    if (outside(name)) throw SceneError("'" + ErrorText(std::string(name)) + "' is not a template name");
    // A template whose references name itself (or a template that names it) would load forever.
    if (std::find(mTemplatesLoading.begin(), mTemplatesLoading.end(), name) != mTemplatesLoading.end())
        throw SceneError("'" + label + "': refers to itself through its template references");
    // If a names b and b names a, the list holds [a, b] when a is asked for again, and the check
    // above throws.
    mTemplatesLoading.emplace_back(name);
    struct Done {
        std::vector<std::string>& loading;
        // Runs on a throw as well, so a failed load is not taken for a cycle at the next try.
        ~Done() { loading.pop_back(); }
    } done{mTemplatesLoading};
    const auto path = std::filesystem::path(Application::AssetRoot()) / label;
    auto scene = std::make_unique<Scene>(*this, "template " + std::string(name));
    scene->mLive = false;
    std::unique_ptr<Node> root = SceneLoader::LoadNode(SceneLoader::ReadFile(path.string(), label), label);
    Node* r = root.get();
    scene->AdoptRoot(std::move(root));
    r->SetSceneRecursive(scene.get());
    // Stored only after a full load, so a broken file is read again on the next request.
    mTemplates.emplace(std::string(name), std::move(scene));
    return r;
}

Node* Engine::Instantiate(const Node& original, Node* parent) {
    std::unique_ptr<Node> copy = SceneLoader::Copy(original);
    Node* n = copy.get();
    Scene* scene = parent ? parent->GetScene() : mActive.get();
    if (parent) {
        n->mParent = parent;
        parent->mChildren.push_back(std::move(copy));
    } else {
        scene->AdoptRoot(std::move(copy));
    }
    n->SetSceneRecursive(scene);
    // Wakes the copy, so its place in the tree and its scene must be set by now. Under an inactive
    // parent it stays asleep.
    n->UpdateActiveInHierarchy(parent ? parent->ActiveInHierarchy() : scene->IsLive());
    return n;
}

// ---- destruction --------------------------------------------------------------------------

void Engine::Destroy(Node& node) {
    // A second Destroy of the same node is ignored, so it is queued once.
    if (node.mDestroyed) return;
    node.mDestroyed = true;
    // Queued as a handle, which tests false in FlushDestroyed if the node was freed earlier, for
    // instance along with its parent.
    mDoomedNodes.emplace_back(&node);
}

void Engine::Destroy(Component& component) {
    if (component.mDestroyed) return;
    component.mDestroyed = true;
    mDoomedComponents.emplace_back(&component);
}

void Engine::DestroyImmediate(Node& node) {
    // Does not test mDestroyed, so a node already queued by Destroy can still be freed at once.
    DestroyNodeNow(node);
}
void Engine::DestroyImmediate(Component& component) {
    DestroyComponentNow(component);
}

void Engine::FlushDestroyed() {
    // Destroying may doom more (OnDestroy of one object destroys another): loop until quiet.
    while (!mDoomedNodes.empty() || !mDoomedComponents.empty()) {
        // Moved out first, because callbacks may append to the member list while this one is being
        // walked.
        auto components = std::move(mDoomedComponents);
        mDoomedComponents.clear();
        for (auto& c : components)
            if (c) DestroyComponentNow(*c);
        auto nodes = std::move(mDoomedNodes);
        mDoomedNodes.clear();
        for (auto& n : nodes)
            if (n) DestroyNodeNow(*n);
    }
}

void Engine::DestroyComponentNow(Component& component) {
    Node& node = component.GetNode();
    component.mDestroyed = true;
    // Pairs OnDisable with an earlier OnEnable; the flag is cleared before the call, so it cannot
    // run twice.
    if (component.mEnabledCalled) {
        component.mEnabledCalled = false;
        Call(component, "OnDisable", [](Component& c) { c.OnDisable(); });
    }
    // A component that never had Awake gets no OnDestroy.
    if (component.mAwake && !component.mOnDestroyCalled) {
        component.mOnDestroyCalled = true;
        Call(component, "OnDestroy", [](Component& c) { c.OnDestroy(); });
    }
    auto& list = node.mComponents;
    // Searched after the callbacks, as they may have changed the list. The erase frees the
    // component, so the reference is dead afterwards.
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &component; });
    if (it != list.end()) list.erase(it);
}

void Engine::DestroyNodeNow(Node& node) {
    NotifyDestroyed({&node});
    // Unhook and free.
    if (Node* parent = node.mParent) {
        auto& siblings = parent->mChildren;
        auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& p) { return p.get() == &node; });
        if (it != siblings.end()) siblings.erase(it);
    } else if (Scene* scene = node.mScene) {
        // ReleaseRoot hands back ownership, and the reset frees the tree.
        scene->ReleaseRoot(&node).reset();
    }
}

void Engine::NotifyDestroyed(const std::vector<Node*>& trees) {
    // Depth first: children are told before their parents, as they go first.
    std::vector<Node*> order;
    // For a root R with children A and B, `order` becomes R, B, A, and walking it backwards tells
    // A, B, R. Of several trees, the last is told first.
    std::vector<Node*> stack(trees.rbegin(), trees.rend());
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        order.push_back(n);
        for (auto& child : n->mChildren)
            stack.push_back(child.get());
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Node* n = *it;
        // Marked before the callbacks, so a Destroy of this node from one of them returns early
        // and queues nothing.
        n->mDestroyed = true;
        for (auto& c : n->mComponents) {
            c->mDestroyed = true;
            if (c->mEnabledCalled) {
                c->mEnabledCalled = false;
                Call(*c, "OnDisable", [](Component& x) { x.OnDisable(); });
            }
        }
    }
    // A second pass, so an OnDestroy finds the components of all the trees already disabled.
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        for (auto& c : (*it)->mComponents)
            if (c->mAwake && !c->mOnDestroyCalled) {
                c->mOnDestroyCalled = true;
                Call(*c, "OnDestroy", [](Component& x) { x.OnDestroy(); });
            }
}

// ---- static helpers -----------------------------------------------------------------------

Node* Instantiate(const Node& original, Node* parent) {
    // Needs a living engine, while the helpers below do nothing without one or when given null.
    return Engine::Current()->Instantiate(original, parent);
}
void Destroy(Node* node) {
    if (node && Engine::Current()) Engine::Current()->Destroy(*node);
}
void Destroy(Component* component) {
    if (component && Engine::Current()) Engine::Current()->Destroy(*component);
}
void DestroyImmediate(Node* node) {
    if (node && Engine::Current()) Engine::Current()->DestroyImmediate(*node);
}
void DestroyImmediate(Component* component) {
    if (component && Engine::Current()) Engine::Current()->DestroyImmediate(*component);
}
void DontDestroyOnLoad(Node* node) {
    if (node && Engine::Current()) Engine::Current()->DontDestroyOnLoad(*node);
}
