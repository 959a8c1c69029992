/*
 * Builds the world that the physics tests run in and records what happens there. The fixture hands
 * a PhysicsWorld to the engine and keeps plain pointers to it and to the scene; its builders put
 * nodes into that scene, and Step then drives the engine. An EventLog on a node turns the
 * callbacks into entries that the tests query after stepping. ScopedAssetRoot is independent of
 * these and redirects the application's asset root for as long as it lives.
 */
#include "PhysicsTestSupport.h"

#include <fstream>

#include "platform/core/Application.h"

PhysicsTest::PhysicsTest() {
    auto physics = std::make_unique<PhysicsWorld>();
    // Taken before the move, which leaves the unique_ptr empty. The engine owns the world from
    // then on.
    world = physics.get();
    engine.AddService(std::move(physics));
    scene = &engine.NewScene("physics");
    scene->FixedRate(60);
}

void PhysicsTest::Step(int frames) {
    for (int i = 0; i < frames; ++i)
        engine.RunFrame();
}

Node* PhysicsTest::StaticBox(const std::string& name, const glm::vec3& position, const glm::vec3& size,
                             Node* parent) {
    // There is no Rigidbody here, so the box is static unless a parent brings a body; the mass
    // distribution tests build compound bodies that way.
    Node* n = scene->CreateNode(name, parent);
    n->Position(position);
    n->AddComponent<BoxCollider>()->Size(size);
    return n;
}

Node* PhysicsTest::DynamicBall(const std::string& name, const glm::vec3& position, float radius, float mass) {
    Node* n = scene->CreateNode(name);
    n->Position(position);
    n->AddComponent<SphereCollider>()->Radius(radius);
    n->AddComponent<Rigidbody>()->Mass(mass);
    return n;
}

Node* PhysicsTest::DynamicBox(const std::string& name, const glm::vec3& position, const glm::vec3& size,
                              float mass) {
    Node* n = scene->CreateNode(name);
    n->Position(position);
    n->AddComponent<BoxCollider>()->Size(size);
    n->AddComponent<Rigidbody>()->Mass(mass);
    return n;
}

Node* PhysicsTest::KinematicTrigger(const std::string& name, const glm::vec3& position,
                                    const glm::vec3& size) {
    Node* n = scene->CreateNode(name);
    n->Position(position);
    auto* box = n->AddComponent<BoxCollider>();
    box->Size(size);
    box->IsTrigger(true);
    n->AddComponent<Rigidbody>()->IsKinematic(true);
    return n;
}

std::vector<std::string> EventLog::Story() const {
    std::vector<std::string> story;
    for (const Entry& e : entries) {
        std::string line = e.what + " " + e.other;
        // Folds neighbours only: Enter A, Stay A, Stay A, Exit A gives three lines, while stays
        // that alternate between A and B are kept in full.
        if (story.empty() || story.back() != line) story.push_back(line);
    }
    return story;
}

// Counts the raw entries, so stays that Story folds into one line count one by one here.
int EventLog::Count(std::string_view what) const {
    int n = 0;
    for (const Entry& e : entries)
        n += e.what == what;
    return n;
}

// Searches from the newest entry back. The pointer leads into the entries vector, so it may dangle
// once another event is added; null means no such event.
const EventLog::Entry* EventLog::Last(std::string_view what) const {
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (it->what == what) return &*it;
    return nullptr;
}

void EventLog::Add(const char* what, const Collision& c) {
    Entry e;
    e.what = what;
    e.other = c.OtherNode().Name();
    e.otherId = c.OtherCollider().Id();
    e.contacts.assign(c.Contacts().begin(), c.Contacts().end());
    // front() on an empty vector is undefined, so without contact points the two names stay empty.
    if (!e.contacts.empty()) {
        e.thisCollider = e.contacts.front().thisCollider->GetNode().Name();
        e.otherCollider = e.contacts.front().otherCollider->GetNode().Name();
    }
    e.relativeVelocity = c.RelativeVelocity();
    e.otherHasBody = c.OtherRigidbody() != nullptr;
    entries.push_back(std::move(e));
}

// A trigger callback brings a collider and no Collision, so contacts, contact names and relative
// velocity keep their defaults.
void EventLog::AddTrigger(const char* what, Collider& other) {
    Entry e;
    e.what = what;
    e.other = other.GetNode().Name();
    e.otherId = other.Id();
    e.otherHasBody = other.AttachedRigidbody() != nullptr;
    entries.push_back(std::move(e));
}

// The old root is remembered before the body replaces it, for the destructor to put back.
ScopedAssetRoot::ScopedAssetRoot() : mPrevious(Application::AssetRoot()) {
    Application::AssetRoot(mFolder.Path().string());
}

// The folder goes after the old root is back.
ScopedAssetRoot::~ScopedAssetRoot() {
    Application::AssetRoot(mPrevious);
}

void ScopedAssetRoot::Write(const std::string& name, const std::string& text) const {
    const std::filesystem::path path = mFolder.Path() / name;
    // An output stream does not create folders, so a name such as "meshes/a.obj" needs them made
    // first.
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // test loads it.
    std::ofstream(path) << text;
}
