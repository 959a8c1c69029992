// One instance per type: the first to wake serves, later ones go, and dependencies keep the
// instance reachable while the objects that need it are torn down.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "util/BaseSingletonScript.h"
#include "util/CaptureScreenshotScript.h"

namespace {

class Manager : public BaseSingletonScript<Manager> {};
REGISTER_COMPONENT(Manager, Component,
                   [](FieldTable<Manager>& f) { BaseSingletonScript<Manager>::SingletonFields(f); });

// Needs the manager until its own end, as a page that tells the sound manager it closes.
class Client : public Component {
public:
    bool HoldDependency = true;
    // Whether Manager::Instance() was there in OnDestroy before and after the release.
    std::vector<bool>* seen = nullptr;
    void Awake() override {
        if (HoldDependency) Manager::SetDependency();
    }
    void OnDestroy() override {
        seen->push_back(Manager::Instance() != nullptr);
        if (HoldDependency) Manager::ReleaseDependency();
        seen->push_back(Manager::Instance() != nullptr);
    }
};

// A component of `type` on a new root node, its scene fields set before it wakes.
template <class T>
T* Spawn(Scene& scene, const std::string& name, bool wholeObject = false) {
    Node* node = scene.CreateNode(name);
    node->SetActive(false);
    T* c = node->AddComponent<T>();
    c->DestroyWholeGameObjectFlag = wholeObject;
    node->SetActive(true);
    return c;
}

class SingletonTest : public ::testing::Test {
protected:
    // The duplicate's warning is a development build's; Release builds run these tests too.
    void SetUp() override { Application::IsDevelopmentBuild(true); }
    void TearDown() override { Application::IsDevelopmentBuild(mDevelopment); }
    const bool mDevelopment = Application::IsDevelopmentBuild();
    Engine engine;
    Scene& scene = engine.NewScene("t");
};

class SingletonDuplicateTest : public SingletonTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SingletonDuplicateTest, ASecondInstanceIsDestroyedAndTheFirstKeepsItsRole) {
    const bool wholeObject = GetParam();
    LogCapture log;
    Manager* first = Spawn<Manager>(scene, "First");
    Spawn<Manager>(scene, "Second", wholeObject);
    EXPECT_TRUE(log.Contains("An instance of the Singleton class First already exists!", LogLevel::WARNING));
    EXPECT_EQ(Manager::Instance(), first);

    engine.RunFrame();
    EXPECT_EQ(Manager::Instance(), first);  // the duplicate's OnDestroy leaves the instance alone
    Node* second = scene.Find("Second");
    if (wholeObject) {
        EXPECT_EQ(second, nullptr);
    } else {
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->GetComponent<Manager>(), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(ComponentOrWholeNode, SingletonDuplicateTest, ::testing::Bool());

struct TeardownCase {
    const char* what;
    bool holdDependency;
    std::vector<bool> seen;  // Instance() in the client's OnDestroy, before and after its release
};

class SingletonTeardownTest : public SingletonTest, public ::testing::WithParamInterface<TeardownCase> {};

TEST_P(SingletonTeardownTest, ADependencyKeepsTheInstanceUntilItIsReleased) {
    // The manager's OnDestroy runs before the client's, as when a scene is torn down.
    Node* node = scene.CreateNode("Page");
    node->AddComponent<Manager>();
    std::vector<bool> seen;
    node->SetActive(false);
    auto* client = node->AddComponent<Client>();
    client->HoldDependency = GetParam().holdDependency;
    client->seen = &seen;
    node->SetActive(true);

    Destroy(node);
    engine.RunFrame();
    EXPECT_EQ(seen, GetParam().seen);
    EXPECT_EQ(Manager::Instance(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Dependencies, SingletonTeardownTest,
                         ::testing::Values(TeardownCase{"held", true, {true, false}},
                                           TeardownCase{"none", false, {false, false}}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(SingletonTest, EveryDependencyMustBeReleasedBeforeTheInstanceGoes) {
    Manager* manager = Spawn<Manager>(scene, "Sounds");
    Manager::SetDependency();
    Manager::SetDependency();
    Manager::ReleaseDependency();
    manager->OnDestroy();  // as the engine calls it when the manager's node goes
    EXPECT_EQ(Manager::Instance(), manager);
    Manager::ReleaseDependency();
    EXPECT_EQ(Manager::Instance(), nullptr);
    Manager::ReleaseDependency();  // nothing left to release
    EXPECT_EQ(Manager::Instance(), nullptr);
}

TEST_F(SingletonTest, ReleasingWithoutDestructionKeepsTheInstance) {
    Manager* manager = Spawn<Manager>(scene, "Sounds");
    Manager::SetDependency();
    Manager::ReleaseDependency();
    Manager::ReleaseDependency();  // below zero is never reached
    EXPECT_EQ(Manager::Instance(), manager);
}

TEST_F(SingletonTest, AFreedInstanceIsNeverReachedEvenWithADependencyHeld) {
    Spawn<Manager>(scene, "Old");
    Manager::SetDependency();  // held by something that never releases it
    Destroy(scene.Find("Old"));
    engine.RunFrame();
    EXPECT_EQ(Manager::Instance(), nullptr);
    Manager::SetDependency();
    Manager::ReleaseDependency();

    Manager* fresh = Spawn<Manager>(scene, "New");
    EXPECT_EQ(Manager::Instance(), fresh);
}

TEST_F(SingletonTest, AKeptRootInstanceServesTheNextSceneAndItsDuplicateGoes) {
    const char* level = R"({"nodes": [
        {"name": "Sounds", "components": [{"type": "Manager", "DontDestroyOnLoadFlag": true}]},
        {"name": "Table", "children": [
            {"name": "Local", "components": [{"type": "Manager", "DontDestroyOnLoadFlag": true}]}]}]})";
    LogCapture log;
    engine.LoadSceneFromText("level", level);
    Manager* kept = Manager::Instance();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetNode().GetScene(), &engine.PersistentScene());

    engine.LoadSceneFromText("level", level);  // the same level again brings a second "Sounds"
    engine.RunFrame();
    EXPECT_TRUE(log.Contains("Singleton class Sounds already exists!", LogLevel::WARNING));
    EXPECT_EQ(Manager::Instance(), kept);
    EXPECT_EQ(engine.ActiveScene().Find("/Sounds")->GetComponent<Manager>(), nullptr);
}

TEST_F(SingletonTest, AChildInstanceIsNotKeptAcrossSceneChanges) {
    engine.LoadSceneFromText("level", R"({"nodes": [{"name": "Table", "children": [
        {"name": "Sounds", "components": [{"type": "Manager", "DontDestroyOnLoadFlag": true}]}]}]})");
    ASSERT_NE(Manager::Instance(), nullptr);
    EXPECT_EQ(Manager::Instance()->GetNode().GetScene(), &engine.ActiveScene());
    engine.NewScene("next");
    EXPECT_EQ(Manager::Instance(), nullptr);
}

// Disabled while the engine's scene load skips the root that follows one that leaves the scene
// in its Awake (Engine::LoadSceneFromText walks the roots by index as they move).
TEST_F(SingletonTest, KeepingARootStillWakesTheRootsAfterIt) {
    engine.LoadSceneFromText("level", R"({"nodes": [
        {"name": "Sounds", "components": [{"type": "Manager", "DontDestroyOnLoadFlag": true}]},
        {"name": "Camera", "components": [{"type": "CaptureScreenshotScript"}]}]})");
    EXPECT_NE(Manager::Instance(), nullptr);
    EXPECT_NE(CaptureScreenshotScript::Instance(), nullptr);
}

TEST_F(SingletonTest, ScreenshotTakerIsASingletonThatScenesCanName) {
    LogCapture log;
    engine.LoadSceneFromText("level", R"({"nodes": [
        {"name": "A", "components": [{"type": "CaptureScreenshotScript"}]},
        {"name": "B", "components": [{"type": "CaptureScreenshotScript", "DestroyWholeGameObjectFlag": true}]}]})");
    engine.RunFrame();
    EXPECT_EQ(CaptureScreenshotScript::Instance()->GetNode().Name(), "A");
    EXPECT_EQ(engine.ActiveScene().Find("/B"), nullptr);
}

}  // namespace
