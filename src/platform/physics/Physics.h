#pragma once
// The static face of the physics service, as game code calls it (Physics::Raycast). Each call
// goes to the PhysicsWorld of the current engine; without one, queries answer nothing and
// settings are ignored.
#include <cstdint>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Ray.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"

class Physics {
public:
    static constexpr int32_t AllLayers = PhysicsWorld::kAllLayers;
    static constexpr float Infinity = PhysicsWorld::kInfinity;

    // The current engine's physics world, or nullptr.
    static PhysicsWorld* World();

    static std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                             float maxDistance = Infinity, int32_t layerMask = AllLayers);
    static std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = Infinity,
                                             int32_t layerMask = AllLayers);
    static std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                              float maxDistance = Infinity, int32_t layerMask = AllLayers);
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Infinity,
                                              int32_t layerMask = AllLayers);

    static glm::vec3 Gravity();
    static void Gravity(const glm::vec3& gravity);
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    static void SyncTransforms();
};
