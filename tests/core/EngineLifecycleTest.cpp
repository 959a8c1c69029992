// How the engine runs components: the frame order, creation and activation, destruction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"

namespace {

// Drives an engine through scene loads, frames and destruction and compares the order of component
// callbacks with expected lists. Recorder appends its callbacks to this one list, which the whole
// file shares, so the fixture clears it before each test and many tests clear it again to drop the
// events of their own set-up. Frames are stepped by hand at a sixtieth of a second each, which
// makes frame and step counts exact.
std::vector<std::string> gEvents;

// Writes every moment it sees as "name.Moment".
class Recorder : public Component {
public:
    // AddComponent on an active node runs Awake and OnEnable before it returns, so those two
    // events carry this default unless the label comes from the scene text.
    std::string Label = "r";
    void Awake() override { gEvents.push_back(Label + ".Awake"); }
    void OnEnable() override { gEvents.push_back(Label + ".OnEnable"); }
    void Start() override { gEvents.push_back(Label + ".Start"); }
    void FixedUpdate() override { gEvents.push_back(Label + ".FixedUpdate"); }
    void Update() override { gEvents.push_back(Label + ".Update"); }
    void LateUpdate() override { gEvents.push_back(Label + ".LateUpdate"); }
    void OnDisable() override { gEvents.push_back(Label + ".OnDisable"); }
    void OnDestroy() override { gEvents.push_back(Label + ".OnDestroy"); }
};
REGISTER_COMPONENT(Recorder, Component, [](FieldTable<Recorder>& f) { f.Field("Label", &Recorder::Label); });

// A registry that its members join in Awake, as the game's field and sound registries do.
class Registered : public Component {
public:
    // The list is static and outlives each test's engine, so SetUp has to empty it. It holds
    // handles, so an entry whose object has gone tests false instead of dangling.
    static inline std::vector<Ref<Registered>> msAll;
    int Value = 0;
    void Awake() override { msAll.emplace_back(this); }
};
REGISTER_COMPONENT(Registered, Component, [](FieldTable<Registered>& f) { f.Field("Value", &Registered::Value); });

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        gEvents.clear();
        Registered::msAll.clear();
    }
    // Each test gets its own engine, because gtest builds a new fixture object per test. It is
    // destroyed after the test body, and the events this causes stay in gEvents until the next
    // SetUp.
    Engine engine;
};

TEST_F(LifecycleTest, StartRunsAfterTheWholeLoadHadAwakeAndOnEnable) {
    engine.LoadSceneFromText("t", R"({"fixedRate": 60, "nodes": [
        {"name": "A", "components": [{"type": "Recorder", "Label": "a"}]},
        {"name": "B", "components": [{"type": "Recorder", "Label": "b"}]}]})");
    // The load goes node by node: A is enabled before B is awake. Start is held back until the
    // first frame.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
    gEvents.clear();
    engine.RunFrame();
    // One fixed step at 60 steps per second and 60 frames per second.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"a.Start", "b.Start", "a.FixedUpdate", "b.FixedUpdate", "a.Update",
                                                 "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(LifecycleTest, FixedStepsFollowTheSceneRate) {
    engine.LoadSceneFromText("t", R"({"fixedRate": 50, "nodes": [
        {"name": "A", "components": [{"type": "Recorder"}]}]})");
    // Sixty frames of 1/60 s make one second, which holds 50 steps at this rate, so ten of the
    // frames run no fixed step.
    for (int i = 0; i < 60; ++i) engine.RunFrame();
    EXPECT_EQ(std::count(gEvents.begin(), gEvents.end(), "r.FixedUpdate"), 50);
    EXPECT_EQ(std::count(gEvents.begin(), gEvents.end(), "r.Update"), 60);
    EXPECT_NEAR(Time::GameTime(), 1.0, 1e-9);
}

TEST_F(LifecycleTest, CopyIsRegisteredBeforeInstantiateReturns) {
    Scene& scene = engine.NewScene("t");
    Node* original = scene.CreateNode("Chip");
    // The original joined msAll in Awake, before its value was set; it is entry 0 and the copy
    // becomes entry 1.
    original->AddComponent<Registered>()->Value = 7;
    ASSERT_EQ(Registered::msAll.size(), 1u);
    Node* copy = Instantiate(*original);
    ASSERT_EQ(Registered::msAll.size(), 2u);
    EXPECT_EQ(Registered::msAll[1].Get(), copy->GetComponent<Registered>());
    EXPECT_EQ(Registered::msAll[1]->Value, 7);  // a persisted field travels with the copy
}

TEST_F(LifecycleTest, InactiveNodeGetsAwakeAtFirstActivation) {
    engine.LoadSceneFromText("t", R"({"nodes": [
        {"name": "Hidden", "active": false, "components": [{"type": "Recorder", "Label": "h"}]}]})");
    EXPECT_TRUE(gEvents.empty());
    engine.RunFrame();
    EXPECT_TRUE(gEvents.empty());
    engine.ActiveScene().Find("Hidden")->SetActive(true);
    // SetActive makes the callbacks itself: no frame runs between the call and this check.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"h.Awake", "h.OnEnable"}));
    gEvents.clear();
    engine.ActiveScene().Find("Hidden")->SetActive(false);
    engine.ActiveScene().Find("Hidden")->SetActive(true);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"h.OnDisable", "h.OnEnable"}));  // Awake only once
}

TEST_F(LifecycleTest, ParentActivationReachesChildren) {
    Scene& scene = engine.NewScene("t");
    Node* parent = scene.CreateNode("P");
    Node* child = scene.CreateNode("C", parent);
    child->AddComponent<Recorder>()->Label = "c";
    // Drops the Awake and OnEnable that were recorded under the default label.
    gEvents.clear();
    parent->SetActive(false);
    // Switching the parent off leaves the child's own flag alone, which is why the child comes
    // back when the parent does.
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_TRUE(child->ActiveSelf());
    parent->SetActive(true);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"c.OnDisable", "c.OnEnable"}));
}

TEST_F(LifecycleTest, ObjectsMadeDuringAFrameTakePartFromTheNext) {
    // This class is only added in code, never named in a scene text, and works without
    // REGISTER_COMPONENT.
    class Spawner : public Component {
    public:
        bool done = false;
        void Update() override {
            // Without the flag, the second frame would create another "Late" node.
            if (done) return;
            done = true;
            GetNode().GetScene()->CreateNode("Late")->AddComponent<Recorder>()->Label = "late";
        }
    };
    Scene& scene = engine.NewScene("t");
    scene.CreateNode("S")->AddComponent<Spawner>();
    engine.RunFrame();
    EXPECT_EQ(gEvents, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));  // Label set after AddComponent
    gEvents.clear();
    engine.RunFrame();
    // Start of the new component has to come before anything else it does in this frame.
    EXPECT_EQ(gEvents.front(), "late.Start");
}

TEST_F(LifecycleTest, DestroyedObjectIsReadableUntilTheEndOfTheFrame) {
    class Doomer : public Component {
    public:
        Ref<Node> victim;
        bool seenAfterDestroy = false;
        void Update() override {
            // In a later frame the handle has expired, and this return keeps Destroy from being
            // called through it.
            if (!victim) return;
            Destroy(victim.Get());
            seenAfterDestroy = static_cast<bool>(victim) && victim->Name() == "Victim";
        }
    };
    Scene& scene = engine.NewScene("t");
    Node* victim = scene.CreateNode("Victim");
    victim->AddComponent<Recorder>()->Label = "v";
    // A second handle, to the component and typed by its base class, shows that components go
    // together with their node.
    Ref<Component> victimComponent(victim->GetComponent<Recorder>());
    auto* doomer = scene.CreateNode("D")->AddComponent<Doomer>();
    doomer->victim = Ref<Node>(victim);
    gEvents.clear();
    engine.RunFrame();
    EXPECT_TRUE(doomer->seenAfterDestroy);
    EXPECT_FALSE(doomer->victim);       // gone once the frame ended
    EXPECT_FALSE(victimComponent);
    EXPECT_EQ(scene.Find("Victim"), nullptr);
    EXPECT_EQ(gEvents.back(), "v.OnDestroy");
    // OnDisable is looked for anywhere in the list, because the victim's ordinary callbacks of the
    // same frame are recorded there too.
    EXPECT_NE(std::find(gEvents.begin(), gEvents.end(), "v.OnDisable"), gEvents.end());
}

TEST_F(LifecycleTest, HandlesExpireWithTheirObject) {
    Scene& scene = engine.NewScene("t");
    Node* parent = scene.CreateNode("P");
    Node* child = scene.CreateNode("C", parent);
    Ref<Node> childRef(child);
    Ref<Recorder> component(child->AddComponent<Recorder>());
    // A handle converts to one of a base type; both follow the same object, so they compare equal
    // and expire together.
    Ref<Component> asBase = component;
    EXPECT_TRUE(asBase);
    EXPECT_EQ(asBase, component);
    // Destroying the parent takes the child and its component along at once, without a frame.
    DestroyImmediate(parent);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(component);
    EXPECT_FALSE(asBase);
    EXPECT_EQ(component.Get(), nullptr);
}

TEST_F(LifecycleTest, ReparentKeepsLocalValuesUnlessAskedForTheWorldPose) {
    Scene& scene = engine.NewScene("t");
    Node* a = scene.CreateNode("A");
    a->LocalPosition({10, 0, 0});
    Node* b = scene.CreateNode("B");
    b->LocalPosition({1, 2, 3});
    b->SetParent(a);
    EXPECT_EQ(b->LocalPosition(), glm::vec3(1, 2, 3));
    // The local (1, 2, 3) under a parent at (10, 0, 0) gives (11, 2, 3) in the world.
    EXPECT_EQ(b->Position(), glm::vec3(11, 2, 3));
    EXPECT_EQ(scene.Find("/A/B"), b);
    // The second argument keeps the world pose: b stays at (11, 2, 3) although the parent's offset
    // no longer applies.
    b->SetParent(nullptr, true);
    EXPECT_EQ(b->Position(), glm::vec3(11, 2, 3));
    EXPECT_EQ(scene.Find("/B"), b);
}

TEST_F(LifecycleTest, EulerAnglesApplyZThenXThenY) {
    const glm::quat q = EulerToQuat({0, 90, 0});
    const glm::vec3 forward = q * glm::vec3(0, 0, 1);
    EXPECT_NEAR(forward.x, 1.0f, 1e-6);  // turning right about +y in a left-handed world
    // Three different angles, none of them zero, go there and back; if the two conversions
    // disagreed on the order of axes, other numbers would come out.
    const glm::vec3 back = QuatToEuler(EulerToQuat({30, 45, 60}));
    EXPECT_NEAR(back.x, 30, 1e-3);
    EXPECT_NEAR(back.y, 45, 1e-3);
    EXPECT_NEAR(back.z, 60, 1e-3);
}

TEST_F(LifecycleTest, KeptNodesSurviveASceneChange) {
    Scene& first = engine.NewScene("first");
    Node* kept = first.CreateNode("Kept");
    kept->AddComponent<Recorder>()->Label = "k";
    first.CreateNode("Lost")->AddComponent<Recorder>()->Label = "l";
    DontDestroyOnLoad(kept);
    gEvents.clear();
    engine.LoadSceneFromText("second", R"({"nodes": []})");
    // Only the node left behind hears of the change; the kept one is neither disabled nor
    // destroyed.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"l.OnDisable", "l.OnDestroy"}));
    // The same pointer comes back, so the node itself was carried over and not copied.
    EXPECT_EQ(engine.Find("Kept"), kept);
    engine.RunFrame();
    EXPECT_NE(std::find(gEvents.begin(), gEvents.end(), "k.Update"), gEvents.end());
}

TEST_F(LifecycleTest, EndOfTheGameTellsEveryComponent) {
    {
        // The inner block ends this engine before the events are compared, while the fixture's
        // engine lives on.
        Engine own;
        Scene& scene = own.NewScene("t");
        scene.CreateNode("A")->AddComponent<Recorder>()->Label = "a";
        Node* kept = scene.CreateNode("K");
        kept->AddComponent<Recorder>()->Label = "k";
        DontDestroyOnLoad(kept);
        gEvents.clear();
    }
    // Every OnDisable before any OnDestroy; the last root first.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"k.OnDisable", "a.OnDisable", "k.OnDestroy", "a.OnDestroy"}));
}

TEST_F(LifecycleTest, AnExceptionEndsOnlyThatCall) {
    class Thrower : public Component {
    public:
        void Update() override { throw std::runtime_error("boom"); }
    };
    LogCapture log;
    Scene& scene = engine.NewScene("t");
    // The thrower is created first, so the recorder's Update comes after the exception and shows
    // that the frame went on.
    scene.CreateNode("T")->AddComponent<Thrower>();
    scene.CreateNode("R")->AddComponent<Recorder>();
    engine.RunFrame();
    EXPECT_TRUE(log.Contains("Update on /T: boom", LogLevel::ERROR));
    EXPECT_NE(std::find(gEvents.begin(), gEvents.end(), "r.Update"), gEvents.end());
}

}  // namespace
