/*
 * Holds a body's settings and, while it is registered with a world, drives the Bullet body in its
 * record. Setters store the value first and then either apply it to the existing body
 * (SettingsChanged) or ask for a rebuild (StructureChanged), which mass, the kinematic flag and
 * the mass distribution need. Motion calls fetch the body through Body(), which may bring the
 * world up to date first. Without a body they fall back on the velocities and mass values kept in
 * the component.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/detail/BulletMath.h"
#include "platform/physics/detail/World.h"

using PhysicsDetail::ToBt;
using PhysicsDetail::ToGlm;

// The table is built on the first call, so it can be used while other static objects are still
// being set up.
const std::vector<std::pair<CollisionDetectionMode, const char*>>& EnumNames<CollisionDetectionMode>::Get() {
    static const std::vector<std::pair<CollisionDetectionMode, const char*>> names = {
        {CollisionDetectionMode::Discrete, "Discrete"}, {CollisionDetectionMode::Continuous, "Continuous"}};
    return names;
}

// Besides the six single axes the table names three sums: 2 + 4 + 8 = 14 for all positions, 16 +
// 32 + 64 = 112 for all rotations, and 126 for both.
const std::vector<std::pair<RigidbodyConstraints, const char*>>& EnumNames<RigidbodyConstraints>::Get() {
    using C = RigidbodyConstraints;
    static const std::vector<std::pair<C, const char*>> names = {{C::None, "None"},
                                                                 {C::FreezePositionX, "FreezePositionX"},
                                                                 {C::FreezePositionY, "FreezePositionY"},
                                                                 {C::FreezePositionZ, "FreezePositionZ"},
                                                                 {C::FreezeRotationX, "FreezeRotationX"},
                                                                 {C::FreezeRotationY, "FreezeRotationY"},
                                                                 {C::FreezeRotationZ, "FreezeRotationZ"},
                                                                 {C::FreezePosition, "FreezePosition"},
                                                                 {C::FreezeRotation, "FreezeRotation"},
                                                                 {C::FreezeAll, "FreezeAll"}};
    return names;
}

const std::vector<std::pair<ForceMode, const char*>>& EnumNames<ForceMode>::Get() {
    static const std::vector<std::pair<ForceMode, const char*>> names = {
        {ForceMode::Force, "Force"},
        {ForceMode::Acceleration, "Acceleration"},
        {ForceMode::Impulse, "Impulse"},
        {ForceMode::VelocityChange, "VelocityChange"}};
    return names;
}

namespace {

btRigidBody* BodyOf(PhysicsDetail::BodyRecord* record) {
    return record ? record->body.get() : nullptr;
}

}  // namespace

// The Bullet body, or nullptr while the component is not registered. A record marked dirty is
// synced as well, so that a call made right after a structural change does not act on the outdated
// body. The sync covers the whole world, although this method is const. Fetch the pointer anew for
// each operation, since a rebuild may replace the body.
btRigidBody* Rigidbody::Body() const {
    // A body registered since the last step is built on first use, so that forces and
    // velocities set in Awake or Start take.
    if (mWorld && mRecord && (!mRecord->body || mRecord->dirty)) mWorld->Sync();
    return BodyOf(mRecord);
}

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    // Covers a component destroyed while still registered; the world would otherwise keep a record
    // of a dead object.
    if (mWorld) mWorld->Remove(*this);
}

// Without a scene or a physics service the component stays unregistered, and the other methods
// then work on the stored values alone.
void Rigidbody::OnEnable() {
    Scene* scene = GetNode().GetScene();
    if (PhysicsWorld* world = scene ? scene->GetEngine().GetService<PhysicsWorld>() : nullptr)
        world->mWorld->Add(*this);
}

void Rigidbody::OnDisable() {
    if (mWorld) mWorld->Remove(*this);
}

void Rigidbody::SettingsChanged() {
    if (mWorld && mRecord) mWorld->ApplySettings(*mRecord);
}

void Rigidbody::StructureChanged() {
    if (mWorld) mWorld->Rebuild(*this);
}

// ---- settings -----------------------------------------------------------------------------

void Rigidbody::Mass(float mass) {
    // The lower limit keeps the mass above zero: Bullet takes a mass of 0 for a static body, and
    // AddForce divides by it. Clamping comes before the comparison, so a second Mass(0) equals the
    // stored 1e-7 and causes no rebuild.
    mass = std::max(mass, 1e-7f);
    if (mass == mMass) return;
    mMass = mass;
    StructureChanged();
}

void Rigidbody::Drag(float drag) {
    mDrag = drag;
    SettingsChanged();
}

void Rigidbody::AngularDrag(float drag) {
    mAngularDrag = drag;
    SettingsChanged();
}

void Rigidbody::UseGravity(bool use) {
    mUseGravity = use;
    SettingsChanged();
}

void Rigidbody::IsKinematic(bool kinematic) {
    // Setting the value it already has must not cost a rebuild.
    if (kinematic == mIsKinematic) return;
    mIsKinematic = kinematic;
    StructureChanged();
}

void Rigidbody::MaxAngularVelocity(float radiansPerSecond) {
    // A negative limit becomes 0. Nothing is applied to the body here, since the limit acts during
    // the internal steps.
    mMaxAngularVelocity = std::max(0.0f, radiansPerSecond);
}

void Rigidbody::SleepThreshold(float energy) {
    mSleepThreshold = energy;
    SettingsChanged();
}

void Rigidbody::Constraints(RigidbodyConstraints constraints) {
    mConstraints = constraints;
    SettingsChanged();
}

void Rigidbody::CollisionDetection(CollisionDetectionMode mode) {
    mCollisionDetection = mode;
    SettingsChanged();
}

// ---- pose ---------------------------------------------------------------------------------

glm::vec3 Rigidbody::Position() const {
    return GetNode().Position();
}

void Rigidbody::Position(const glm::vec3& position) {
    GetNode().Position(position);
    // Teleport is given only the record and no pose, so the node must have its new position before
    // this call.
    if (mWorld && Body()) mWorld->Teleport(*mRecord);
}

glm::quat Rigidbody::Rotation() const {
    return GetNode().Rotation();
}

void Rigidbody::Rotation(const glm::quat& rotation) {
    GetNode().Rotation(rotation);
    if (mWorld && Body()) mWorld->Teleport(*mRecord);
}

void Rigidbody::MovePosition(const glm::vec3& position) {
    // Only a kinematic body in a world can travel to a target; everything else is placed there
    // directly.
    if (!mIsKinematic || !mWorld || !Body()) {
        Position(position);
        return;
    }
    // Starts from a target already pending, so that MovePosition and MoveRotation combine within
    // one step. After MoveRotation(q), MovePosition((1, 0, 0)) aims at (1, 0, 0) with q; starting
    // from the node's pose would lose q.
    btTransform target = mRecord->moveTarget ? mRecord->moveTo : PhysicsDetail::World::NodePose(GetNode());
    target.setOrigin(ToBt(position));
    mWorld->MoveKinematic(*mRecord, target);
}

void Rigidbody::MoveRotation(const glm::quat& rotation) {
    if (!mIsKinematic || !mWorld || !Body()) {
        Rotation(rotation);
        return;
    }
    // As in MovePosition, a pending target keeps its origin and only its rotation is replaced.
    btTransform target = mRecord->moveTarget ? mRecord->moveTo : PhysicsDetail::World::NodePose(GetNode());
    target.setRotation(ToBt(glm::normalize(rotation)));
    mWorld->MoveKinematic(*mRecord, target);
}

// ---- motion -------------------------------------------------------------------------------

glm::vec3 Rigidbody::Velocity() const {
    if (const btRigidBody* body = Body()) return ToGlm(body->getLinearVelocity());
    return mVelocity;
}

void Rigidbody::Velocity(const glm::vec3& velocity) {
    // Stored in every case, so the value is there while no body exists. A kinematic body's own
    // velocity is left alone.
    mVelocity = velocity;
    if (btRigidBody* body = Body(); body && !mIsKinematic) {
        // setLinearVelocity does not apply the linear factor itself. With a factor of (1, 0, 1), a
        // velocity of (3, 4, 5) becomes (3, 0, 5), which keeps a frozen axis still.
        body->setLinearVelocity(ToBt(velocity) * body->getLinearFactor());
        // Setting a velocity does not wake a sleeping Bullet body, and a sleeping body would not
        // move.
        body->activate(true);
    }
}

glm::vec3 Rigidbody::AngularVelocity() const {
    if (const btRigidBody* body = Body()) return ToGlm(body->getAngularVelocity());
    return mAngularVelocity;
}

void Rigidbody::AngularVelocity(const glm::vec3& radiansPerSecond) {
    mAngularVelocity = radiansPerSecond;
    if (btRigidBody* body = Body(); body && !mIsKinematic) {
        body->setAngularVelocity(ToBt(radiansPerSecond) * body->getAngularFactor());
        body->activate(true);
    }
}

// Adds the spin's share, angular velocity x arm, to the velocity of the centre. With a spin of (0,
// 0, 2) and a point 1 unit along x from a resting centre, the result is (0, 2, 0). Bullet expects
// the arm in world axes from the centre of mass, hence the subtraction.
glm::vec3 Rigidbody::GetPointVelocity(const glm::vec3& worldPoint) const {
    if (const btRigidBody* body = Body())
        return ToGlm(body->getVelocityInLocalPoint(ToBt(worldPoint) - body->getCenterOfMassPosition()));
    return mVelocity + glm::cross(mAngularVelocity, worldPoint - WorldCenterOfMass());
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    if (mIsKinematic) return;
    btRigidBody* body = Body();
    if (!body) {
        // Without a body only the modes that act at once can be kept, as a change of the stored
        // velocity: an impulse of 10 on a mass of 2 adds 5. Force and Acceleration need a step to
        // act over and have no effect here.
        if (mode == ForceMode::VelocityChange) mVelocity += force;
        if (mode == ForceMode::Impulse) mVelocity += force / mMass;
        return;
    }
    // Bullet's force and impulse calls do not wake a sleeping body.
    body->activate(true);
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            body->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Bullet divides by the mass again: 3 on a mass of 2 is applied as a force of 6 and
            // accelerates the body by 3.
            body->applyCentralForce(f * mMass);
            break;
        case ForceMode::Impulse:
            body->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            // Bullet applies the linear factor itself for forces and impulses, but not when a
            // velocity is set, so it is applied here.
            body->setLinearVelocity(body->getLinearVelocity() + f * body->getLinearFactor());
            break;
    }
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
    if (mIsKinematic) return;
    btRigidBody* body = Body();
    if (!body) {
        // Only a change of spin needs neither the inertia nor a step, so it is the one mode that
        // takes effect without a body.
        if (mode == ForceMode::VelocityChange) mAngularVelocity += torque;
        return;
    }
    body->activate(true);
    const btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force:
            body->applyTorque(t);
            break;
        case ForceMode::Acceleration: {
            // The torque that gives this angular acceleration: I = R diag(moments) R^T.
            const btMatrix3x3& r = body->getWorldTransform().getBasis();
            // Read from the right: the transpose turns t into the body's principal axes, the
            // moments scale it there, and r turns it back. With r as identity, moments (1, 2, 4)
            // and t = (0, 3, 0), the torque is (0, 6, 0), which gives the wanted 3 about y.
            body->applyTorque(r.scaled(mRecord->inertia) * r.transpose() * t);
            break;
        }
        case ForceMode::Impulse:
            body->applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            body->setAngularVelocity(body->getAngularVelocity() + t * body->getAngularFactor());
            break;
    }
}

void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode) {
    if (mIsKinematic) return;
    btRigidBody* body = Body();
    if (!body) {
        // With no body the point of attack is ignored, and the call acts as at the centre of mass,
        // adding no spin.
        AddForce(force, mode);
        return;
    }
    body->activate(true);
    const btVector3 f = ToBt(force);
    // Bullet takes the point as an offset from the centre of mass. A force of (0, 10, 0) with an
    // arm of (2, 0, 0) also gives a torque of (0, 0, 20).
    const btVector3 arm = ToBt(worldPoint) - body->getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force:
            body->applyForce(f, arm);
            break;
        case ForceMode::Acceleration:
            body->applyForce(f * mMass, arm);
            break;
        case ForceMode::Impulse:
            body->applyImpulse(f, arm);
            break;
        case ForceMode::VelocityChange:
            // The mass cancels out for the centre only: 3 on a mass of 2 is an impulse of 6 and
            // adds 3 to its velocity. The spin it adds still depends on mass and inertia.
            body->applyImpulse(f * mMass, arm);
            break;
    }
}

// ---- mass distribution --------------------------------------------------------------------

glm::vec3 Rigidbody::CenterOfMass() const {
    // Syncs whatever the state of the record, whereas Body() does so only for a missing or dirty
    // body. Pending collider changes are thus part of the answer.
    if (mWorld) mWorld->Sync();
    if (mRecord && mRecord->body) return ToGlm(mRecord->com.getOrigin());
    return mCenterOfMass;
}

void Rigidbody::CenterOfMass(const glm::vec3& local) {
    // From here on the given centre counts instead of the computed one, until ResetCenterOfMass
    // clears the flag.
    mCenterOfMassSet = true;
    mCenterOfMass = local;
    StructureChanged();
}

void Rigidbody::ResetCenterOfMass() {
    if (!mCenterOfMassSet) return;  // the computed centre is kept up to date
    mCenterOfMassSet = false;
    StructureChanged();
}

glm::vec3 Rigidbody::WorldCenterOfMass() const {
    if (const btRigidBody* body = Body()) return ToGlm(body->getCenterOfMassPosition());
    // Without a body the stored centre is used, which is the node's origin unless code has set it.
    // A centre of (1, 0, 0) on a node at (5, 0, 0) turned 90 degrees about z lies at (5, 1, 0).
    return GetNode().Position() + GetNode().Rotation() * mCenterOfMass;
}

glm::vec3 Rigidbody::InertiaTensor() const {
    if (mWorld) mWorld->Sync();
    if (mRecord && mRecord->body) return ToGlm(mRecord->inertia);
    return mInertiaTensor;
}

void Rigidbody::InertiaTensor(const glm::vec3& principalMoments) {
    // One flag covers both the moments and their axes. The first time either is set, the other is
    // read and stored, so that it keeps its current value and does not jump to the member's
    // default. The read must come before the flag and the rebuild.
    if (!mInertiaSet) mInertiaTensorRotation = InertiaTensorRotation();
    mInertiaSet = true;
    mInertiaTensor = principalMoments;
    StructureChanged();
}

glm::quat Rigidbody::InertiaTensorRotation() const {
    if (mWorld) mWorld->Sync();
    if (mRecord && mRecord->body) return ToGlm(mRecord->com.getRotation());
    return mInertiaTensorRotation;
}

void Rigidbody::InertiaTensorRotation(const glm::quat& rotation) {
    // The counterpart of the step in InertiaTensor: the moments in effect are kept when only the
    // axes are set.
    if (!mInertiaSet) mInertiaTensor = InertiaTensor();
    mInertiaSet = true;
    mInertiaTensorRotation = rotation;
    StructureChanged();
}

void Rigidbody::ResetInertiaTensor() {
    if (!mInertiaSet) return;  // the computed tensor is kept up to date
    // The flag is shared, so moments and axes both return to the computed values.
    mInertiaSet = false;
    StructureChanged();
}

// ---- sleep --------------------------------------------------------------------------------

void Rigidbody::Sleep() {
    btRigidBody* body = Body();
    if (!body || mIsKinematic) return;
    // The velocities are cleared first, so that the body does not resume its old motion when
    // something wakes it.
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    // Bullet ignores this request for a body whose deactivation is disabled; such a body stops but
    // stays awake.
    body->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (btRigidBody* body = Body()) body->activate(true);
}

bool Rigidbody::IsSleeping() const {
    const btRigidBody* body = Body();
    // A body that is only about to fall asleep has another activation state and counts as awake,
    // as does a component without a body.
    return body && body->getActivationState() == ISLAND_SLEEPING;
}

// The names are the keys used in scene data. They are bound to the members and not to the setters,
// so reading a field makes no call to the world. Velocities and mass distribution are not listed
// and can be set from code only.
void Rigidbody::Describe(FieldTable<Rigidbody>& f) {
    f.Field("Mass", &Rigidbody::mMass);
    f.Field("Drag", &Rigidbody::mDrag);
    f.Field("AngularDrag", &Rigidbody::mAngularDrag);
    f.Field("UseGravity", &Rigidbody::mUseGravity);
    f.Field("IsKinematic", &Rigidbody::mIsKinematic);
    f.Field("MaxAngularVelocity", &Rigidbody::mMaxAngularVelocity);
    f.Field("SleepThreshold", &Rigidbody::mSleepThreshold);
    f.Field("Constraints", &Rigidbody::mConstraints);
    f.Field("CollisionDetection", &Rigidbody::mCollisionDetection);
}

REGISTER_COMPONENT(Rigidbody, Component, &Rigidbody::Describe);
