#pragma once
// The physics world behind PhysicsWorld and the components: Bullet's objects, the records of
// colliders and bodies, the step and its events, ray casts.
//
// Lifetime: components register in OnEnable and leave in OnDisable (or their destructor);
// leaving takes their Bullet objects out of the world at once, so no contact point, pair or
// event can name a collider that is gone. Everything else (shapes, compounds, owners, moved
// nodes) is taken up lazily by Sync(), at the start of every step and of every query.
//
// Its members are defined by concern: World.cpp (construction, settings, registration),
// WorldBuild.cpp (owners, shapes, objects, bodies, Sync), WorldStep.cpp (the step and its events),
// WorldQueries.cpp (ray casts, bounds); BulletHooks holds Bullet's global callbacks.
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>

#include "platform/core/BoundingBox.h"
#include "platform/core/Object.h"
#include "platform/physics/ContactPoint.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/detail/BulletHooks.h"
#include "platform/physics/detail/ContactStamps.h"
#include "platform/physics/detail/ContactTracker.h"
#include "platform/physics/detail/Records.h"
#include "platform/physics/detail/SteppedWorld.h"

class Collider;
class Rigidbody;
class Component;
class Node;

namespace PhysicsDetail {

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // ---- settings ----
    glm::vec3 Gravity() const;
    void Gravity(const glm::vec3& g);
    int SubSteps() const { return mSubSteps; }
    void SubSteps(int steps) { mSubSteps = steps < 1 ? 1 : steps; }
    int SolverIterations() const;
    void SolverIterations(int iterations);
    float ContactOffset() const { return mContactOffset; }
    void ContactOffset(float d) { mContactOffset = d; }
    float BounceThreshold() const;
    void BounceThreshold(float speed);
    void IgnoreLayerCollision(int a, int b, bool ignore);
    bool LayersCollide(int a, int b) const;

    // ---- components ----
    void Add(Collider& collider);
    void Remove(Collider& collider);
    void ShapeChanged(Collider& collider);
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body);
    // Mass, kinematic flag or mass distribution changed: the body is rebuilt now.
    void Rebuild(Rigidbody& body);
    // Damping, gravity, constraints and the like: applied to the Bullet body now.
    void ApplySettings(BodyRecord& record);
    // The node was set by code: the body follows now.
    void Teleport(BodyRecord& record);
    void MoveKinematic(BodyRecord& record, const btTransform& nodePose);

    // ---- step and queries ----
    void Sync();
    void Simulate(float seconds);
    void RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int32_t mask,
                    bool nearestOnly, std::vector<RaycastHit>& out);
    std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                      int32_t mask);
    BoundingBox BoundsOf(const ColliderRecord& record);
    int ObjectCount() const { return mDynamics->getNumCollisionObjects(); }
    int BodyCount() const { return static_cast<int>(mBodies.size()); }
    int TouchingPairs() const { return mTracker.TouchingPairs(); }
    // The records that name the colliders of the world's contact points.
    ContactStamps& Stamps() { return mStamps; }

    static btTransform NodePose(const Node& node);

private:
    class PairFilter;
    class RayCollector;
    // An event of the step as it waits for its calls: handles, since a call may destroy either.
    struct Delivery {
        ContactTracker::EventType type;
        Ref<Collider> a;
        Ref<Collider> b;
        std::span<const ContactTracker::Point> points;
        glm::vec3 relativeVelocity;  // of a's body relative to b's
    };

    // structure
    void ResolveOwners();
    BodyRecord* FindOwner(const Collider& collider) const;
    void Attach(ColliderRecord& c, BodyRecord* owner);
    void Detach(ColliderRecord& c);
    void MarkDirty(ColliderRecord& c);
    void RemoveObject(ColliderRecord& c);
    void RemoveBody(BodyRecord& b);
    void RemoveTriggers(BodyRecord& b);
    void BuildShape(ColliderRecord& c);
    void BuildObject(ColliderRecord& c);
    void BuildBody(BodyRecord& b);
    void BuildTriggers(BodyRecord& b);
    int MaskOfLayer(int layer) const;
    void PushTransforms();
    void PullTransforms();
    btTransform ColliderFrame(const Collider& collider) const;
    void PlaceFollowers();
    void AfterInternalStep(int substep);

    // events
    void Deliver();
    void DeliverSide(const Delivery& d, bool aSide);

    // Bullet callbacks
    static void PreTick(btDynamicsWorld* world, btScalar step);
    static void PostTick(btDynamicsWorld* world, btScalar step);

    // First in, last out: the hooks stay in place while any Bullet object of the world lives.
    BulletHooks mHooks;
    std::unique_ptr<btDefaultCollisionConfiguration> mConfiguration;
    std::unique_ptr<btCollisionDispatcher> mDispatcher;
    std::unique_ptr<btBroadphaseInterface> mBroadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> mSolver;
    std::unique_ptr<SteppedWorld> mDynamics;
    std::unique_ptr<PairFilter> mFilter;

    std::vector<std::unique_ptr<ColliderRecord>> mColliders;
    std::vector<ColliderRecord*> mSlots;  // slot -> record; nullptr: free
    std::vector<uint32_t> mFreeSlots;
    std::vector<std::unique_ptr<BodyRecord>> mBodies;
    std::vector<BodyRecord*> mDynamicOrder;  // dynamic bodies, parents first
    bool mOwnersDirty = false;
    bool mOrderDirty = true;

    uint32_t mIgnore[32] = {};  // bit b of mIgnore[a]: layers a and b pass through each other
    int mSubSteps = 1;
    float mContactOffset = 0.01f;
    int mSubstep = 0;

    ContactStamps mStamps;
    ContactTracker mTracker;
    std::vector<ContactTracker::Event> mEvents;
    std::vector<Delivery> mDeliveries;
    std::vector<ContactPoint> mContactScratch;
    std::vector<Ref<Component>> mReceivers;
    std::vector<RaycastHit> mNearest;
    bool mDelivering = false;
};

}  // namespace PhysicsDetail
