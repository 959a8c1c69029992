/*
 * Forwards every static call to the PhysicsWorld that World() finds at that moment. No pointer is
 * kept between calls, so when the current engine changes, the next call already goes to the new
 * one. The Ray overloads only unpack the ray and call the vector overloads, which leaves the null
 * check in one place per query.
 */
#include "platform/physics/Physics.h"

#include "platform/core/Engine.h"

PhysicsWorld* Physics::World() {
    Engine* engine = Engine::Current();
    // A null result covers two cases, no current engine and an engine without the service; callers
    // treat both alike.
    return engine ? engine->GetService<PhysicsWorld>() : nullptr;
}

std::optional<RaycastHit> Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                           float maxDistance, int32_t layerMask) {
    PhysicsWorld* world = World();
    return world ? world->Raycast(origin, direction, maxDistance, layerMask) : std::nullopt;
}

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance, int32_t layerMask) {
    return Raycast(ray.origin, ray.direction, maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                            float maxDistance, int32_t layerMask) {
    PhysicsWorld* world = World();
    return world ? world->RaycastAll(origin, direction, maxDistance, layerMask) : std::vector<RaycastHit>{};
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int32_t layerMask) {
    return RaycastAll(ray.origin, ray.direction, maxDistance, layerMask);
}

glm::vec3 Physics::Gravity() {
    PhysicsWorld* world = World();
    return world ? world->Gravity() : glm::vec3(0.0f);
}

void Physics::Gravity(const glm::vec3& gravity) {
    // A value set while there is no world is dropped, not held back for a world added later.
    if (PhysicsWorld* world = World()) world->Gravity(gravity);
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (PhysicsWorld* world = World()) world->IgnoreLayerCollision(layerA, layerB, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    PhysicsWorld* world = World();
    // Without a world this is false, the same answer as for two layers that collide.
    return world && world->GetIgnoreLayerCollision(layerA, layerB);
}

void Physics::SyncTransforms() {
    if (PhysicsWorld* world = World()) world->SyncTransforms();
}
