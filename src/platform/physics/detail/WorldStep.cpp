// The fixed step: kinematic moves and teleports, Bullet's internal steps and what runs after
// each, the transforms written back to the nodes, and the trigger and collision events.
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/BulletMath.h"
#include "platform/physics/detail/World.h"

namespace PhysicsDetail {

// Puts the body where its node is now and drops any kinematic move still waiting, so the next step
// cannot pull it back to an old target.
void World::Teleport(BodyRecord& b) {
    if (!b.body) return;
    const Node& node = b.rigidbody->GetNode();
    // A jump, not a motion: a kinematic body takes no velocity from it.
    b.body->setCenterOfMassTransform(NodePose(node) * b.com);
    // For a kinematic body Bullet keeps the previous pose in the interpolation transform and
    // derives velocity from the difference. Making both poses equal, after the body is placed,
    // leaves no difference to turn into velocity.
    b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
    b.moveTarget = false;
    // A sleeping dynamic body would stay asleep at its new place, perhaps in mid-air, so it is
    // woken.
    if (!b.rigidbody->mIsKinematic) b.body->activate(true);
    if (b.inWorld) mDynamics->updateSingleAabb(b.body.get());
    // The colliders' nodes moved along; the next sync checks whether they moved on the body too.
    b.seenVersion = node.TransformVersion();
    if (b.triggersInWorld) {
        b.triggerObject->setWorldTransform(b.body->getWorldTransform());
        mDynamics->updateSingleAabb(b.triggerObject.get());
    }
}

// Stores the target without moving anything; Simulate applies it at the start of the step and
// PullTransforms clears it. A second call before that step replaces the first target.
void World::MoveKinematic(BodyRecord& b, const btTransform& nodePose) {
    b.moveTarget = true;
    b.moveTo = nodePose;
}

// Trigger objects are separate from their bodies and are not carried by the solver, so they take
// the body's pose before each internal step.
void World::PlaceFollowers() {
    for (auto& b : mBodies)
        if (b->triggersInWorld) b->triggerObject->setWorldTransform(b->body->getWorldTransform());
}

// ---- the step -----------------------------------------------------------------------------

void World::PreTick(btDynamicsWorld* world, btScalar) {
    static_cast<World*>(world->getWorldUserInfo())->PlaceFollowers();
}

void World::PostTick(btDynamicsWorld* world, btScalar) {
    auto* self = static_cast<World*>(world->getWorldUserInfo());
    // The counter is reset in Simulate, so the first internal step of each call is number 0.
    self->AfterInternalStep(self->mSubstep++);
}

void World::AfterInternalStep(int substep) {
    for (BodyRecord* b : mDynamicOrder) {
        if (!b->inWorld || !b->body->isActive()) continue;
        const btScalar limit = b->rigidbody->mMaxAngularVelocity;
        const btVector3 w = b->body->getAngularVelocity();
        // Scaling keeps the axis and changes only the speed: with a limit of 7, a spin of (0,14,0)
        // is multiplied by 0.5 and becomes (0,7,0). The squared comparison also means the length
        // is above zero when it divides.
        if (w.length2() > limit * limit) b->body->setAngularVelocity(w * (limit / w.length()));
    }
    // Contacts are sampled after every internal step, since the next one overwrites Bullet's
    // manifolds and a brief touch would be lost.
    mTracker.Sample(*mDispatcher, substep, mContactOffset, mSlots);
}

// Runs one fixed step in a set order: sync, kinematic targets, internal steps, node transforms,
// then events. Events come last so that handlers see nodes already at their new poses.
void World::Simulate(float seconds) {
    // A nested step would refill the event and delivery lists while Deliver is still walking them.
    if (mDelivering) {
        Log::Error("PhysicsWorld: a step was asked for from inside a trigger or collision event; ignored");
        return;
    }
    if (!(seconds > 0)) return;
    Sync();
    // Velocities are kept from before the solver runs, because by the time events go out the
    // collision response has already changed them.
    for (auto& b : mBodies)
        if (b->body) b->stepStartVelocity = b->body->getLinearVelocity();
    // Kinematic moves: the body goes to its target now, and saveKinematicState takes the
    // velocity from the way it came (the interpolation transform still holds where it was).
    for (auto& b : mBodies)
        if (b->moveTarget && b->body) {
            // The target is the node's pose, while Bullet's transform is that of the centre of
            // mass, hence the multiplication by com. PullTransforms multiplies by its inverse to
            // get back.
            b->body->setWorldTransform(b->moveTo * b->com);
            if (b->inWorld) mDynamics->updateSingleAabb(b->body.get());
        }
    mTracker.BeginStep();
    mSubstep = 0;
    mDynamics->StepExactly(seconds, mSubSteps);
    PullTransforms();
    mTracker.EndStep(mEvents);
    Deliver();
}

void World::PullTransforms() {
    for (BodyRecord* b : mDynamicOrder) {
        // Sleeping bodies have not moved, so their nodes are left alone.
        if (!b->inWorld || !b->body->isActive()) continue;
        const btTransform t = b->body->getWorldTransform() * b->com.inverse();
        Node& node = b->rigidbody->GetNode();
        node.Position(ToGlm(t.getOrigin()));
        node.Rotation(ToGlm(t.getRotation()));
    }
    for (auto& b : mBodies) {
        // Kinematic nodes get exactly the requested pose rather than one converted back from the
        // body, which avoids rounding drift.
        if (b->moveTarget) {
            b->moveTarget = false;
            Node& node = b->rigidbody->GetNode();
            node.Position(ToGlm(b->moveTo.getOrigin()));
            node.Rotation(ToGlm(b->moveTo.getRotation()));
        }
    }
    // Writing a parent moved its children: take the versions after all writes.
    for (auto& b : mBodies) {
        if (!b->body) continue;
        b->seenVersion = b->rigidbody->GetNode().TransformVersion();
        for (ColliderRecord* c : b->solids)
            c->seenVersion = c->collider->GetNode().TransformVersion();
        for (ColliderRecord* c : b->triggers)
            c->seenVersion = c->collider->GetNode().TransformVersion();
    }
}

// ---- events -------------------------------------------------------------------------------

namespace {

// Null counts as not live, so callers can pass the result of an expired reference.
bool Live(const Collider* c) {
    return c && c->IsActiveAndEnabled();
}

}  // namespace

// Copies every event into references, points and velocities before the first handler runs, since
// handlers may destroy colliders and the records the events point to.
void World::Deliver() {
    if (mEvents.empty()) return;
    mDeliveries.clear();
    for (const ContactTracker::Event& e : mEvents) {
        // A collider without a body counts as standing still. If a moves at (3,0,0) and b at
        // (-1,0,0), the relative velocity is (4,0,0) for a's side and (-4,0,0) for b's.
        const glm::vec3 va = e.a->owner ? ToGlm(e.a->owner->stepStartVelocity) : glm::vec3(0.0f);
        const glm::vec3 vb = e.b->owner ? ToGlm(e.b->owner->stepStartVelocity) : glm::vec3(0.0f);
        mDeliveries.push_back({e.type, Ref<Collider>(e.a->collider), Ref<Collider>(e.b->collider),
                               mTracker.EventPoints(e), va - vb});
    }
    mDelivering = true;
    for (const Delivery& d : mDeliveries) {
        DeliverSide(d, true);
        DeliverSide(d, false);
    }
    mDelivering = false;
}

void World::DeliverSide(const Delivery& d, bool aSide) {
    Collider* self = aSide ? d.a.Get() : d.b.Get();
    Collider* other = aSide ? d.b.Get() : d.a.Get();
    // Either may have gone or left the simulation in an earlier call of this step.
    if (!Live(self) || !Live(other) || !self->mRecord || !other->mRecord) return;

    mReceivers.clear();
    Node& node = self->GetNode();
    // Receivers are gathered as references first, because a handler may add or remove components
    // on the node being walked. Those on the collider's node come before those on the body's node.
    for (const auto& c : node.Components())
        mReceivers.emplace_back(c.get());
    if (BodyRecord* owner = self->mRecord->owner)
        if (Node& bodyNode = owner->rigidbody->GetNode(); &bodyNode != &node)
            for (const auto& c : bodyNode.Components())
                mReceivers.emplace_back(c.get());

    using T = ContactTracker::EventType;
    const bool collision =
        d.type == T::CollisionEnter || d.type == T::CollisionStay || d.type == T::CollisionExit;
    if (collision) {
        mContactScratch.clear();
        // The stored normal is as seen from a's side, so b's side gets it negated, matching the
        // sign of the relative velocity.
        for (const ContactTracker::Point& p : d.points)
            mContactScratch.push_back({p.point, aSide ? p.normal : -p.normal, p.separation, self, other});
    }
    for (const Ref<Component>& receiver : mReceivers) {
        Component* target = receiver.Get();
        if (!target || target->IsDestroyed()) continue;
        // An earlier receiver may have destroyed or switched off either collider.
        if (!d.a || !d.b) return;
        if (!Live(self) || !Live(other) || !self->mRecord || !other->mRecord) return;
        if (collision) {
            BodyRecord* otherOwner = other->mRecord->owner;
            const Collision info(*self, *other, otherOwner ? otherOwner->rigidbody : nullptr,
                                 aSide ? d.relativeVelocity : -d.relativeVelocity, mContactScratch);
            switch (d.type) {
                case T::CollisionEnter:
                    Engine::Call(*target, "OnCollisionEnter",
                                 [&info](Component& c) { c.OnCollisionEnter(info); });
                    break;
                case T::CollisionStay:
                    Engine::Call(*target, "OnCollisionStay",
                                 [&info](Component& c) { c.OnCollisionStay(info); });
                    break;
                default:
                    Engine::Call(*target, "OnCollisionExit",
                                 [&info](Component& c) { c.OnCollisionExit(info); });
                    break;
            }
        } else {
            switch (d.type) {
                case T::TriggerEnter:
                    Engine::Call(*target, "OnTriggerEnter",
                                 [other](Component& c) { c.OnTriggerEnter(*other); });
                    break;
                case T::TriggerStay:
                    Engine::Call(*target, "OnTriggerStay",
                                 [other](Component& c) { c.OnTriggerStay(*other); });
                    break;
                default:
                    Engine::Call(*target, "OnTriggerExit",
                                 [other](Component& c) { c.OnTriggerExit(*other); });
                    break;
            }
        }
    }
}
}  // namespace PhysicsDetail
