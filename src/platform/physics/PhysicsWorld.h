#pragma once
// The physics service: a Bullet world behind the engine's Rigidbody and Collider components.
// The program (or a test) makes one and adds it to the engine before it loads a scene:
//   engine.AddService(std::make_unique<PhysicsWorld>());
// It runs the same with and without a window. Once per fixed step of the engine, after every
// FixedUpdate, it takes up what code changed (moved nodes, new or changed colliders and bodies),
// simulates exactly one fixed step (Time::FixedDeltaTime(), in SubSteps() internal steps),
// writes the poses of dynamic bodies into their nodes and then calls the trigger and collision
// moments of the components involved. Game code reaches it through Physics (Physics.h).
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Engine.h"
#include "platform/physics/RaycastHit.h"

namespace PhysicsDetail {
class World;
}  // namespace PhysicsDetail

class PhysicsWorld final : public EngineService {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    static constexpr int32_t kAllLayers = -1;

    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void FixedStep() override;
    // One step of `seconds` with its events, as FixedStep does; for benchmarks and tools that
    // drive the world without the engine's frame.
    void Simulate(float seconds);

    glm::vec3 Gravity() const;
    void Gravity(const glm::vec3& gravity);
    // Internal steps per fixed step (at least 1): finer steps for fast bodies, at their cost.
    int SubSteps() const;
    void SubSteps(int steps);
    // Passes of the contact solver per internal step.
    int SolverIterations() const;
    void SolverIterations(int iterations);
    // Surfaces closer than this count as touching for the collision events.
    float ContactOffset() const;
    void ContactOffset(float distance);
    // Below this speed of approach nothing bounces (resting contacts stay at rest).
    float BounceThreshold() const;
    void BounceThreshold(float speed);

    // Whether colliders on these two layers (0..31) pass through each other: no contacts, no
    // trigger events. A layer may ignore itself.
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;

    // Takes up moved nodes and changed colliders now rather than at the next fixed step (the
    // queries below do it themselves).
    void SyncTransforms();

    // The nearest collider (triggers included) that the ray meets within maxDistance, on a
    // layer of the mask (bit 1 << layer). A ray that starts inside a box or a sphere does not
    // see it, nor the back of a mesh's triangle.
    std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                      float maxDistance = kInfinity, int32_t layerMask = kAllLayers);
    // Every collider the ray meets, nearest first, one hit each.
    std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                       float maxDistance = kInfinity, int32_t layerMask = kAllLayers);

    // What the Bullet world holds, for tests and diagnostics.
    struct Census {
        int bodies = 0;            // rigid bodies
        int collisionObjects = 0;  // everything in the Bullet world (bodies, static colliders, triggers)
        int touchingPairs = 0;     // collider pairs in contact or overlapping after the last step
    };
    Census GetCensus() const;

private:
    friend class Collider;
    friend class Rigidbody;

    std::unique_ptr<PhysicsDetail::World> mWorld;
};
