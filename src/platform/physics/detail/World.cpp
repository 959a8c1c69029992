// The world's construction, its settings and the registration of colliders and bodies.
#include "platform/physics/detail/World.h"

#include <algorithm>

#include <BulletCollision/Gimpact/btGImpactCollisionAlgorithm.h>

#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/BulletMath.h"

namespace PhysicsDetail {

// ---- pair filter --------------------------------------------------------------------------

// Which objects the broadphase pairs: the layers must collide (the groups and masks hold the
// layer bits); a body's own colliders never meet; two solids meet only when one moves by
// physics; a trigger needs a rigid body on one side.
class World::PairFilter : public btOverlapFilterCallback {
public:
    // Once a filter callback is set, Bullet's pair cache skips its own group and mask test, so
    // that test has to be repeated here. Both directions must agree.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const auto* t0 = static_cast<const ObjectTag*>(
            static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
        const auto* t1 = static_cast<const ObjectTag*>(
            static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
        if (!t0 || !t1) return true;
        // Catches a body meeting its own trigger compound, as both tags name the same record. The
        // null check keeps two static objects, whose body is nullptr, from counting as one body.
        if (t0->body && t0->body == t1->body) return false;
        // Kinematic bodies carry dynamic = false, so a kinematic body pairs with a dynamic one but
        // not with a static collider or another kinematic body.
        if (!t0->trigger && !t1->trigger) return t0->dynamic || t1->dynamic;
        return t0->body || t1->body;
    }
};

// ---- construction -------------------------------------------------------------------------

World::World() {
    mConfiguration = std::make_unique<btDefaultCollisionConfiguration>();
    mDispatcher = std::make_unique<btCollisionDispatcher>(mConfiguration.get());
    // Without this the dispatcher has no algorithm for the GImpact shapes that BuildShape makes
    // for concave meshes on dynamic bodies, and they would touch nothing.
    btGImpactCollisionAlgorithm::registerAlgorithm(mDispatcher.get());
    mBroadphase = std::make_unique<btDbvtBroadphase>();
    mSolver = std::make_unique<btSequentialImpulseConstraintSolver>();
    mDynamics = std::make_unique<SteppedWorld>(mDispatcher.get(), mBroadphase.get(), mSolver.get(),
                                               mConfiguration.get());
    mFilter = std::make_unique<PairFilter>();
    mDynamics->getPairCache()->setOverlapFilterCallback(mFilter.get());
    // Objects at rest or moved by code get their boxes updated when they move, not every step.
    mDynamics->setForceUpdateAllAabbs(false);
    mDynamics->setGravity(btVector3(0, btScalar(-9.81), 0));
    mDynamics->getSolverInfo().m_restitutionVelocityThreshold = 2;
    // The callbacks are static, so `this` goes along as the world's user info; the last argument
    // chooses before (true) or after (false) an internal step.
    mDynamics->setInternalTickCallback(&World::PreTick, this, true);
    mDynamics->setInternalTickCallback(&World::PostTick, this, false);
}

World::~World() {
    // Components that outlive the world (none do in an engine) must not call into it.
    for (auto& b : mBodies) {
        // With its record pointer cleared, a component that leaves later returns early from Remove
        // instead of reaching a destroyed record.
        b->rigidbody->mWorld = nullptr;
        b->rigidbody->mRecord = nullptr;
        RemoveBody(*b);
        RemoveTriggers(*b);
    }
    for (auto& c : mColliders) {
        c->collider->mWorld = nullptr;
        c->collider->mRecord = nullptr;
        RemoveObject(*c);
    }
    // Bodies go before colliders: their compounds hold plain pointers to shapes that the collider
    // records own.
    mBodies.clear();
    mColliders.clear();
    // Reset by hand because mFilter is declared after mDynamics and would otherwise be destroyed
    // before it.
    mDynamics.reset();
}

// ---- settings -----------------------------------------------------------------------------

glm::vec3 World::Gravity() const {
    return ToGlm(mDynamics->getGravity());
}

void World::Gravity(const glm::vec3& g) {
    mDynamics->setGravity(ToBt(g));
    // Bullet hands new gravity just to bodies that are awake, so ApplySettings sets it on the
    // sleeping ones too, and activate wakes them to fall the new way. A body not built yet picks
    // it up in BuildBody.
    for (auto& b : mBodies)
        if (b->body) {
            ApplySettings(*b);
            b->body->activate(true);
        }
}

int World::SolverIterations() const {
    return mDynamics->getSolverInfo().m_numIterations;
}
void World::SolverIterations(int iterations) {
    mDynamics->getSolverInfo().m_numIterations = std::max(1, iterations);
}
float World::BounceThreshold() const {
    return mDynamics->getSolverInfo().m_restitutionVelocityThreshold;
}
void World::BounceThreshold(float speed) {
    mDynamics->getSolverInfo().m_restitutionVelocityThreshold = speed;
}

void World::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) {
        Log::Error("IgnoreLayerCollision: layers are 0..31, not " + std::to_string(a) + " and " +
                   std::to_string(b));
        return;
    }
    const bool was = (mIgnore[a] >> b & 1u) != 0;
    if (was == ignore) return;
    // The table is kept symmetric: ignoring layers 3 and 5 sets bit 5 of mIgnore[3] and bit 3 of
    // mIgnore[5], so LayersCollide gives the same answer for either order.
    if (ignore) {
        mIgnore[a] |= 1u << b;
        mIgnore[b] |= 1u << a;
    } else {
        mIgnore[a] &= ~(1u << b);
        mIgnore[b] &= ~(1u << a);
    }
    // Existing pairs were admitted under the old rule: every object goes back through the filter.
    for (auto& body : mBodies)
        body->dirty = true;
    for (auto& c : mColliders)
        c->objectDirty = true;
}

bool World::LayersCollide(int a, int b) const {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return true;
    return (mIgnore[a] >> b & 1u) == 0;
}

int World::MaskOfLayer(int layer) const {
    // -1 has all bits set, so a layer out of range collides with everything, as LayersCollide also
    // answers.
    if (layer < 0 || layer >= 32) return -1;
    return static_cast<int>(~mIgnore[layer]);
}

// ---- registration -------------------------------------------------------------------------

void World::Add(Collider& collider) {
    auto record = std::make_unique<ColliderRecord>();
    record->world = this;
    record->collider = &collider;
    record->id = collider.Id();
    // Freed slots are used again before the table grows: after slot 1 of 0..2 is freed, the next
    // collider takes 1, not 3. No Bullet object is made here; the new record starts dirty and the
    // next Sync builds it.
    if (!mFreeSlots.empty()) {
        record->slot = mFreeSlots.back();
        mFreeSlots.pop_back();
        mSlots[record->slot] = record.get();
    } else {
        record->slot = static_cast<uint32_t>(mSlots.size());
        mSlots.push_back(record.get());
    }
    record->trigger = collider.IsTrigger();
    collider.mWorld = this;
    collider.mRecord = record.get();
    mColliders.push_back(std::move(record));
    mOwnersDirty = true;
}

// The order matters: the tracker and the owner's lists drop the record while it still exists, then
// its slot is freed, and erasing it from mColliders comes last because that destroys it.
void World::Remove(Collider& collider) {
    ColliderRecord* r = collider.mRecord;
    if (!r) return;
    mTracker.Forget(*r);
    Detach(*r);
    RemoveObject(*r);
    mSlots[r->slot] = nullptr;
    mFreeSlots.push_back(r->slot);
    collider.mRecord = nullptr;
    collider.mWorld = nullptr;
    auto it = std::find_if(mColliders.begin(), mColliders.end(), [r](auto& p) { return p.get() == r; });
    mColliders.erase(it);
}

void World::ShapeChanged(Collider& collider) {
    ColliderRecord* r = collider.mRecord;
    if (!r) return;
    r->shapeDirty = true;
    r->ownerKnown = false;  // a changed trigger flag moves it between the body's lists
    mOwnersDirty = true;
    MarkDirty(*r);
}

// Marks whichever Bullet object holds the shape: the collider's own, the body's trigger compound
// or the body itself. It goes by the trigger flag as built, not the component's current one, so
// the mark lands where the shape is now.
void World::MarkDirty(ColliderRecord& c) {
    if (!c.owner)
        c.objectDirty = true;
    else if (c.trigger)
        c.owner->triggersDirty = true;
    else
        c.owner->dirty = true;
}

void World::Add(Rigidbody& rigidbody) {
    auto record = std::make_unique<BodyRecord>();
    record->world = this;
    record->rigidbody = &rigidbody;
    record->empty = std::make_unique<btEmptyShape>();
    rigidbody.mWorld = this;
    rigidbody.mRecord = record.get();
    mBodies.push_back(std::move(record));
    // Colliders below it may belong to it now.
    for (auto& c : mColliders)
        c->ownerKnown = false;
    mOwnersDirty = true;
    mOrderDirty = true;
}

void World::Remove(Rigidbody& rigidbody) {
    BodyRecord* b = rigidbody.mRecord;
    if (!b) return;
    // The velocities go back to the component, since BuildBody starts from them if the body is
    // registered again.
    if (b->body) {
        rigidbody.mVelocity = ToGlm(b->body->getLinearVelocity());
        rigidbody.mAngularVelocity = ToGlm(b->body->getAngularVelocity());
    }
    RemoveBody(*b);
    RemoveTriggers(*b);
    // Its colliders become static, or join a body further up.
    for (auto* list : {&b->solids, &b->triggers})
        for (ColliderRecord* c : *list) {
            // Detach is not needed here: the lists go away with the record, and both Bullet
            // objects have already left the world.
            c->owner = nullptr;
            c->childIndex = -1;
            c->ownerKnown = false;
            c->objectDirty = true;
            if (c->collider->GetKind() == Collider::Kind::Mesh) c->shapeDirty = true;
        }
    rigidbody.mWorld = nullptr;
    rigidbody.mRecord = nullptr;
    // mDynamicOrder holds plain pointers, so the entry has to go now rather than at the next Sync.
    mDynamicOrder.erase(std::remove(mDynamicOrder.begin(), mDynamicOrder.end(), b), mDynamicOrder.end());
    auto it = std::find_if(mBodies.begin(), mBodies.end(), [b](auto& p) { return p.get() == b; });
    mBodies.erase(it);
    mOwnersDirty = true;
    mOrderDirty = true;
}

// Does nothing for an unregistered body. Sync runs for the whole world, so other pending changes
// are taken up at the same time.
void World::Rebuild(Rigidbody& rigidbody) {
    if (!rigidbody.mRecord) return;
    rigidbody.mRecord->dirty = true;
    Sync();
}
}  // namespace PhysicsDetail
