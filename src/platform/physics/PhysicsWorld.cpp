/*
 * Passes the public physics service on to PhysicsDetail::World, which does the work and holds the
 * state; nothing is cached here. The header only forward-declares that class, so code that
 * includes it does not depend on the Bullet side. FixedStep and Simulate run the same simulation
 * and differ only in where the step length comes from.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Time.h"
#include "platform/physics/detail/World.h"

PhysicsWorld::PhysicsWorld() : mWorld(std::make_unique<PhysicsDetail::World>()) {}
// Defined here and not in the header because unique_ptr needs the complete World type to delete
// it.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::FixedStep() {
    mWorld->Simulate(Time::FixedDeltaTime());
}
void PhysicsWorld::Simulate(float seconds) {
    mWorld->Simulate(seconds);
}

glm::vec3 PhysicsWorld::Gravity() const {
    return mWorld->Gravity();
}
void PhysicsWorld::Gravity(const glm::vec3& gravity) {
    mWorld->Gravity(gravity);
}
int PhysicsWorld::SubSteps() const {
    return mWorld->SubSteps();
}
void PhysicsWorld::SubSteps(int steps) {
    mWorld->SubSteps(steps);
}
int PhysicsWorld::SolverIterations() const {
    return mWorld->SolverIterations();
}
void PhysicsWorld::SolverIterations(int iterations) {
    mWorld->SolverIterations(iterations);
}
float PhysicsWorld::ContactOffset() const {
    return mWorld->ContactOffset();
}
void PhysicsWorld::ContactOffset(float distance) {
    mWorld->ContactOffset(distance);
}
float PhysicsWorld::BounceThreshold() const {
    return mWorld->BounceThreshold();
}
void PhysicsWorld::BounceThreshold(float speed) {
    mWorld->BounceThreshold(speed);
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    mWorld->IgnoreLayerCollision(layerA, layerB, ignore);
}
bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
    // The inner world answers the opposite question, whether the layers collide, hence the
    // negation.
    return !mWorld->LayersCollide(layerA, layerB);
}

void PhysicsWorld::SyncTransforms() {
    mWorld->Sync();
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                                float maxDistance, int32_t layerMask) {
    return mWorld->Raycast(origin, direction, maxDistance, layerMask);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                                 float maxDistance, int32_t layerMask) {
    std::vector<RaycastHit> hits;
    // The hits are appended to a list made for this call, so the caller owns the result.
    mWorld->RaycastAll(origin, direction, maxDistance, layerMask, false, hits);
    return hits;
}

PhysicsWorld::Census PhysicsWorld::GetCensus() const {
    // The values must follow the order of the fields in Census: bodies, collision objects,
    // touching pairs.
    return {mWorld->BodyCount(), mWorld->ObjectCount(), mWorld->TouchingPairs()};
}
