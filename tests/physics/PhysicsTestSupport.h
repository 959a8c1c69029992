#pragma once
// An engine with a physics world and an empty scene of 60 fixed steps a second, so that every
// frame is exactly one fixed step of 1/60 s; builders for the usual bodies; and a component
// that writes down the trigger and collision events its node receives.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "support/TempFolder.h"

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest();

    // Frames of the engine, one fixed step each.
    void Step(int frames = 1);
    void StepSeconds(float seconds) { Step(static_cast<int>(seconds * 60.0f + 0.5f)); }

    // A static box (no body), or a box or ball with a body.
    Node* StaticBox(const std::string& name, const glm::vec3& position, const glm::vec3& size,
                    Node* parent = nullptr);
    Node* DynamicBall(const std::string& name, const glm::vec3& position, float radius = 0.5f,
                      float mass = 1.0f);
    Node* DynamicBox(const std::string& name, const glm::vec3& position, const glm::vec3& size,
                     float mass = 1.0f);
    // A kinematic body with a box trigger, as the chips have.
    Node* KinematicTrigger(const std::string& name, const glm::vec3& position, const glm::vec3& size);

    Engine engine;
    PhysicsWorld* world = nullptr;
    Scene* scene = nullptr;
};

// What one component of a node saw, one line an event: "CollisionEnter Ground", "TriggerExit Chip".
class EventLog : public Component {
public:
    struct Entry {
        std::string what;   // the moment, "CollisionEnter" ...
        std::string other;  // node name of the other collider
        ColliderId otherId;
        std::string thisCollider;  // node names the contact points give
        std::string otherCollider;
        std::vector<ContactPoint> contacts;
        glm::vec3 relativeVelocity{0.0f};
        bool otherHasBody = false;
    };

    void OnCollisionEnter(const Collision& c) override { Add("CollisionEnter", c); }
    void OnCollisionStay(const Collision& c) override { Add("CollisionStay", c); }
    void OnCollisionExit(const Collision& c) override { Add("CollisionExit", c); }
    void OnTriggerEnter(Collider& other) override { AddTrigger("TriggerEnter", other); }
    void OnTriggerStay(Collider& other) override { AddTrigger("TriggerStay", other); }
    void OnTriggerExit(Collider& other) override { AddTrigger("TriggerExit", other); }

    // The events in order with repeats of the same line folded: {"TriggerEnter A",
    // "TriggerStay A", "TriggerExit A"}.
    std::vector<std::string> Story() const;
    int Count(std::string_view what) const;
    const Entry* Last(std::string_view what) const;

    std::vector<Entry> entries;

private:
    void Add(const char* what, const Collision& c);
    void AddTrigger(const char* what, Collider& other);
};

// A fresh asset root of the test's own, with files written into it; the old root comes back
// and the folder goes when it ends.
class ScopedAssetRoot {
public:
    ScopedAssetRoot();
    ~ScopedAssetRoot();
    ScopedAssetRoot(const ScopedAssetRoot&) = delete;
    ScopedAssetRoot& operator=(const ScopedAssetRoot&) = delete;

    void Write(const std::string& name, const std::string& text) const;

private:
    TempFolder mFolder{"physics"};
    std::string mPrevious;
};
