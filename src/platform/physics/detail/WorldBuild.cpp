// The world's structure: which body owns which collider, the Bullet shapes, objects, bodies and
// trigger compounds built from the components, and Sync(), which takes up what code changed.
#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/Gimpact/btGImpactShape.h>

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/detail/BulletMath.h"
#include "platform/physics/detail/MassProperties.h"
#include "platform/physics/detail/World.h"

namespace PhysicsDetail {

namespace {

// Compares two frames with room for rounding, so that a pose recomputed after its body moved does
// not count as a change and force a rebuild. The position tolerance grows with the distance of x
// from the origin: at 99 units it is 1e-5 * 100 = 0.001. The basis rows are unit vectors and use a
// fixed 1e-5.
bool Near(const btTransform& x, const btTransform& y) {
    const btScalar size = btScalar(1) + x.getOrigin().length();
    if ((x.getOrigin() - y.getOrigin()).length() > btScalar(1e-5) * size) return false;
    for (int r = 0; r < 3; ++r)
        if ((x.getBasis()[r] - y.getBasis()[r]).length() > btScalar(1e-5)) return false;
    return true;
}

// Counts the ancestors, so a node without a parent has depth 0. Sync sorts bodies by it.
int Depth(const Node& node) {
    int d = 0;
    for (const Node* n = node.Parent(); n; n = n->Parent())
        ++d;
    return d;
}

}  // namespace

// ---- structure ----------------------------------------------------------------------------

BodyRecord* World::FindOwner(const Collider& collider) const {
    // The search starts at the collider's own node, so the nearest body wins. A Rigidbody that is
    // not registered in this world is passed over and the walk goes on upwards.
    for (const Node* n = &collider.GetNode(); n; n = n->Parent())
        for (const auto& component : n->Components())
            if (auto* rb = dynamic_cast<Rigidbody*>(component.get()))
                if (rb->mRecord && rb->mWorld == this) return rb->mRecord;
    return nullptr;
}

// mOwnersDirty lets a Sync without changes skip the loop; ownerKnown then picks the colliders that
// need a new search.
void World::ResolveOwners() {
    if (!mOwnersDirty) return;
    mOwnersDirty = false;
    for (auto& up : mColliders) {
        ColliderRecord& c = *up;
        if (c.ownerKnown) continue;
        c.ownerKnown = true;
        BodyRecord* owner = FindOwner(*c.collider);
        // The trigger flag is compared too, because a changed flag moves the collider to the
        // body's other list even when the owner stays the same.
        if (owner == c.owner && c.trigger == c.collider->IsTrigger()) continue;
        // Detach must come first: it finds the old list through c.owner and c.trigger, which
        // Attach overwrites.
        Detach(c);
        Attach(c, owner);
    }
}

// Leaves the collider without an owner and marked for an object of its own. If it had an owner,
// that body or its trigger compound leaves the world and is marked for a rebuild without this
// shape.
void World::Detach(ColliderRecord& c) {
    if (BodyRecord* o = c.owner) {
        auto& list = c.trigger ? o->triggers : o->solids;
        list.erase(std::remove(list.begin(), list.end(), &c), list.end());
        // A compound of the body holds the shape: out of the world until it is rebuilt.
        if (c.trigger)
            RemoveTriggers(*o);
        else
            RemoveBody(*o);
    }
    RemoveObject(c);
    c.owner = nullptr;
    c.childIndex = -1;
    c.objectDirty = true;
}

void World::Attach(ColliderRecord& c, BodyRecord* owner) {
    c.owner = owner;
    c.trigger = c.collider->IsTrigger();
    if (owner) (c.trigger ? owner->triggers : owner->solids).push_back(&c);
    // Has to follow the two assignments above, as MarkDirty chooses its target by owner and
    // trigger.
    MarkDirty(c);
    // Whether a mesh becomes a tree, a hull or a GImpact shape depends on what moves it.
    if (c.collider->GetKind() == Collider::Kind::Mesh) c.shapeDirty = true;
}

// Takes the object out of the world but keeps it allocated, so BuildObject can reuse it. A second
// call does nothing.
void World::RemoveObject(ColliderRecord& c) {
    if (c.inWorld) {
        mDynamics->removeCollisionObject(c.object.get());
        c.inWorld = false;
    }
}

// The btRigidBody itself survives, which is how BuildBody can still read its velocities after a
// collider was detached. The record is marked dirty even if the body was not in the world.
void World::RemoveBody(BodyRecord& b) {
    if (b.inWorld) {
        mDynamics->removeRigidBody(b.body.get());
        b.inWorld = false;
    }
    b.dirty = true;
}

void World::RemoveTriggers(BodyRecord& b) {
    if (b.triggersInWorld) {
        mDynamics->removeCollisionObject(b.triggerObject.get());
        b.triggersInWorld = false;
    }
    b.triggersDirty = true;
}

// Leaves the scale out, since a rigid transform cannot carry it; BuildShape works the scale into
// the shapes instead.
btTransform World::NodePose(const Node& node) {
    return ToBt(node.Position(), node.Rotation());
}

// A mesh has no centre setting, so its frame starts from the node's local origin.
btTransform World::ColliderFrame(const Collider& collider) const {
    const Node& node = collider.GetNode();
    glm::vec3 center(0.0f);
    if (collider.GetKind() == Collider::Kind::Box)
        center = static_cast<const BoxCollider&>(collider).Center();
    if (collider.GetKind() == Collider::Kind::Sphere)
        center = static_cast<const SphereCollider&>(collider).Center();
    return ToBt(node.TransformPoint(center), node.Rotation());
}

// Replaces the shape with one for the node's current scale. A caller must already have taken out
// of the world whatever uses the old shape, because that shape is destroyed at once.
void World::BuildShape(ColliderRecord& c) {
    const Collider& collider = *c.collider;
    const Node& node = collider.GetNode();
    // Boxes and spheres need sizes without a sign, but mesh corners keep it: a scale of -1 along x
    // mirrors the mesh.
    const glm::vec3 signedScale = node.LossyScale();
    const glm::vec3 scale = glm::abs(signedScale);
    // The shape goes first because it may read the mesh data, the edge info and the two arrays
    // cleared below.
    c.shape.reset();
    c.meshData.reset();
    c.edgeInfo.reset();
    c.meshVertices.clear();
    c.meshIndices.clear();
    c.builtScale = scale;
    c.builtMoving = false;
    c.shapeDirty = false;

    switch (collider.GetKind()) {
        case Collider::Kind::Box: {
            // A size of 2 at scale 3 gives a half extent of 3. The floor of 1e-4 keeps a flat box
            // from having no thickness and no volume.
            const glm::vec3 half = glm::max(
                glm::abs(static_cast<const BoxCollider&>(collider).Size()) * scale * 0.5f, glm::vec3(1e-4f));
            // The margin is a fifth of the smallest half extent, up to 0.04: a half extent of 0.05
            // gives 0.01, and from 0.2 upwards it stays at 0.04.
            auto box = std::make_unique<btBoxShape>(ToBt(half));
            // Bullet rounds a box's edges by its margin; thin boxes (frets) keep their thickness.
            box->setMargin(std::min(btScalar(0.04), btScalar(0.2) * std::min({half.x, half.y, half.z})));
            c.shape = std::move(box);
            break;
        }
        case Collider::Kind::Sphere: {
            // A sphere cannot be stretched, so the largest scale decides: radius 0.5 at scale (1,
            // 2, 3) becomes 1.5.
            const float r = std::max(
                static_cast<const SphereCollider&>(collider).Radius() * std::max({scale.x, scale.y, scale.z}),
                1e-4f);
            c.shape = std::make_unique<btSphereShape>(r);
            break;
        }
        case Collider::Kind::Mesh: {
            const auto& mc = static_cast<const MeshCollider&>(collider);
            const auto& vertices = mc.Vertices();
            const auto& indices = mc.Indices();
            // The indices are checked first because Bullet reads corners through them without a
            // check of its own. With 8 corners the valid indices are 0 to 7, and the first one
            // outside is reported.
            std::string problem;
            if (vertices.empty() || indices.empty())
                problem = "has no triangles";
            else if (indices.size() % 3 != 0)
                problem = "has " + std::to_string(indices.size()) + " indices, not a multiple of 3";
            else
                for (uint32_t i : indices)
                    if (i >= vertices.size()) {
                        problem =
                            "names corner " + std::to_string(i) + " of " + std::to_string(vertices.size());
                        break;
                    }
            if (!problem.empty()) {
                Log::Error("MeshCollider on " + node.Path() + ": the mesh " + problem +
                           "; it collides with nothing");
                // An empty shape keeps the rest of the code free of null checks. meshVertices
                // stays empty as well, which tells BuildBody that this collider adds no mass.
                c.shape = std::make_unique<btEmptyShape>();
                break;
            }
            c.meshVertices.reserve(vertices.size());
            for (const glm::vec3& v : vertices)
                c.meshVertices.push_back(ToBt(v * signedScale));
            c.meshIndices.assign(indices.begin(), indices.end());
            // Bullet's triangle tree is meant for objects that physics does not move, so just the
            // solids of dynamic bodies count as moving. Triggers and kinematic bodies can use the
            // tree.
            const bool moving = c.owner && !c.trigger && !c.owner->rigidbody->IsKinematic();
            c.builtMoving = moving;
            // The hull copies the corners and does not need meshVertices afterwards; they are kept
            // because BuildBody measures them for the mass.
            if (mc.Convex()) {
                auto hull = std::make_unique<btConvexHullShape>(&c.meshVertices[0].x(),
                                                                static_cast<int>(c.meshVertices.size()),
                                                                static_cast<int>(sizeof(btVector3)));
                hull->optimizeConvexHull();
                hull->setMargin(btScalar(0.01));
                c.shape = std::move(hull);
                break;
            }
            // The array copies nothing: it points into meshIndices and meshVertices, so neither
            // vector may change while the shape lives. The corner stride is a whole btVector3,
            // which steps over its fourth component.
            c.meshData = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(c.meshIndices.size() / 3), c.meshIndices.data(),
                static_cast<int>(3 * sizeof(int)), static_cast<int>(c.meshVertices.size()),
                reinterpret_cast<btScalar*>(c.meshVertices.data()), static_cast<int>(sizeof(btVector3)));
            if (moving) {
                auto gimpact = std::make_unique<btGImpactMeshShape>(c.meshData.get());
                // GImpact does not compute its bounds on construction, so this is needed before
                // the shape's first use.
                gimpact->updateBound();
                c.shape = std::move(gimpact);
            } else {
                auto tree = std::make_unique<btBvhTriangleMeshShape>(c.meshData.get(), true);
                c.edgeInfo = std::make_unique<btTriangleInfoMap>();
                btGenerateInternalEdgeInfo(tree.get(), c.edgeInfo.get());
                c.shape = std::move(tree);
            }
            break;
        }
    }
    c.shape->setUserPointer(&c);
}

void World::BuildObject(ColliderRecord& c) {
    // Bullet takes an object's group and mask when it is added, so a change of layer needs the
    // object out and in again.
    RemoveObject(c);
    c.objectDirty = false;
    // A body's colliders live in its compounds.
    if (c.owner) return;
    const Node& node = c.collider->GetNode();
    // builtMoving means the shape was made for a dynamic body that no longer owns the collider, so
    // a static one is built in its place.
    if (c.shapeDirty || glm::abs(node.LossyScale()) != c.builtScale || c.builtMoving) BuildShape(c);
    if (!c.object) c.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *c.object;
    o.setCollisionShape(c.shape.get());
    o.setCollisionFlags(btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK | btCollisionObject::CF_STATIC_OBJECT |
                        (c.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    o.setFriction(c.collider->Material().DynamicFriction);
    o.setRestitution(0);
    c.tag = ObjectTag{nullptr, &c, c.trigger, false};
    // The address stays valid when mColliders grows, because the records are held by pointer.
    o.setUserPointer(&c.tag);
    c.layer = node.Layer();
    c.seenVersion = node.TransformVersion();
    c.moved = false;
    c.pose = ColliderFrame(*c.collider);
    o.setWorldTransform(c.pose);
    o.setInterpolationWorldTransform(c.pose);
    // A sleeping object is left out of Bullet's box update in the step, so Sync refreshes the box
    // itself when the node moves.
    o.forceActivationState(ISLAND_SLEEPING);
    mDynamics->addCollisionObject(&o, 1 << (c.layer & 31), MaskOfLayer(c.layer));
    c.inWorld = true;
}

// Rebuilds the body from its component and solids: shapes and frames first, then the mass and
// centre, the Bullet shape around that centre, and last the body's state and settings. The
// btRigidBody is made once and reused, so its motion carries over.
void World::BuildBody(BodyRecord& b) {
    Rigidbody& rb = *b.rigidbody;
    // The component's values count for a first build; after that the Bullet body holds the current
    // ones.
    glm::vec3 velocity = rb.mVelocity, spin = rb.mAngularVelocity;
    if (b.body) {
        velocity = ToGlm(b.body->getLinearVelocity());
        spin = ToGlm(b.body->getAngularVelocity());
    }
    RemoveBody(b);
    // Cleared after RemoveBody, which sets it.
    b.dirty = false;
    const Node& node = rb.GetNode();
    const bool kinematic = rb.mIsKinematic;
    const btTransform nodePose = NodePose(node);
    const btTransform toNode = nodePose.inverse();

    std::vector<MassPart> parts;
    parts.reserve(b.solids.size());
    int group = 0, mask = 0;
    for (ColliderRecord* c : b.solids) {
        const Node& cn = c->collider->GetNode();
        const bool moving = !kinematic;
        const bool isMesh = c->collider->GetKind() == Collider::Kind::Mesh;
        // Boxes and spheres are the same for moving and resting bodies, so switching the kinematic
        // flag rebuilds mesh shapes alone.
        if (c->shapeDirty || glm::abs(cn.LossyScale()) != c->builtScale ||
            (isMesh && c->builtMoving != moving))
            BuildShape(*c);
        c->pose = toNode * ColliderFrame(*c->collider);
        c->seenVersion = cn.TransformVersion();
        c->moved = false;
        c->layer = cn.Layer();
        // The body is one object to the broadphase, so it gets the union of its solids' layers:
        // solids on layers 2 and 5 give the group 4 + 32 = 36. Without solids both values stay 0
        // and the pair filter admits nothing.
        group |= 1 << (c->layer & 31);
        mask |= MaskOfLayer(c->layer);
        // The sizes come from the built shapes, so the mass uses the scaled and clamped dimensions
        // that also collide.
        switch (c->collider->GetKind()) {
            case Collider::Kind::Box:
                parts.push_back(
                    BoxPart(c->pose, static_cast<btBoxShape*>(c->shape.get())->getHalfExtentsWithMargin()));
                break;
            case Collider::Kind::Sphere:
                parts.push_back(
                    SpherePart(c->pose, static_cast<btSphereShape*>(c->shape.get())->getRadius()));
                break;
            case Collider::Kind::Mesh: {
                if (c->meshVertices.empty()) break;
                // A mesh weighs as much as the box around its corners. Corners from 0 to 2 along x
                // give a half extent of 1 and a centre at 1, which is shifted along the mesh's own
                // axes before it goes into the node's frame.
                btVector3 lo = c->meshVertices.front(), hi = lo;
                for (const btVector3& v : c->meshVertices) {
                    lo.setMin(v);
                    hi.setMax(v);
                }
                const btTransform center(btQuaternion::getIdentity(), (lo + hi) * btScalar(0.5));
                parts.push_back(BoxPart(c->pose * center, (hi - lo) * btScalar(0.5)));
                break;
            }
        }
    }

    // A centre set by hand replaces the computed one, and the moments are then taken about it. If
    // no part has volume, both ways return the moments (1, 1, 1).
    MassDistribution mass = rb.mCenterOfMassSet ? InertiaAbout(parts, rb.mMass, ToBt(rb.mCenterOfMass))
                                                : ComputeMassDistribution(parts, rb.mMass);
    // A tensor set by hand replaces the moments and their axes, but the centre found above stays.
    if (rb.mInertiaSet) {
        mass.inertia = ToBt(rb.mInertiaTensor);
        mass.rotation = ToBt(rb.mInertiaTensorRotation);
    }
    b.com = btTransform(mass.rotation, mass.center);
    // Bullet needs moments that are not negative. It takes a moment of 0 as infinite, so the body
    // would not turn about that axis.
    b.inertia = mass.inertia.absolute();
    const btTransform fromCom = b.com.inverse();

    btCollisionShape* shape = b.empty.get();
    b.compound.reset();
    // A single solid that already sits on the centre-of-mass frame serves as the body's shape
    // without a compound, for example one box on the node with no centre or tensor set by hand.
    // Its childIndex of -1 says that it is no compound child.
    if (b.solids.size() == 1 && Near(fromCom * b.solids[0]->pose, btTransform::getIdentity())) {
        shape = b.solids[0]->shape.get();
        b.solids[0]->childIndex = -1;
    } else if (!b.solids.empty()) {
        // Bullet puts a body's origin at its centre of mass, so the children are placed relative
        // to that frame and not to the node.
        b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
        for (size_t i = 0; i < b.solids.size(); ++i) {
            b.compound->addChildShape(fromCom * b.solids[i]->pose, b.solids[i]->shape.get());
            b.solids[i]->childIndex = static_cast<int>(i);
        }
        shape = b.compound.get();
    }

    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo info(kinematic ? 0 : rb.mMass, nullptr, shape,
                                                      kinematic ? btVector3(0, 0, 0) : b.inertia);
        b.body = std::make_unique<btRigidBody>(info);
    } else {
        b.body->setCollisionShape(shape);
    }
    btRigidBody& body = *b.body;
    if (kinematic)
        body.setMassProps(0, btVector3(0, 0, 0));
    else
        body.setMassProps(rb.mMass, b.inertia);
    // After setMassProps, which marks a body of mass 0 static.
    body.setCollisionFlags(btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK |
                           (kinematic ? btCollisionObject::CF_KINEMATIC_OBJECT : 0));
    body.setCenterOfMassTransform(nodePose * b.com);
    // Bullet derives a kinematic body's velocity from the difference between these two transforms,
    // so they must agree or the rebuild would look like motion.
    body.setInterpolationWorldTransform(body.getWorldTransform());
    body.updateInertiaTensor();
    b.tag = ObjectTag{&b, nullptr, false, !kinematic};
    body.setUserPointer(&b.tag);
    mDynamics->addRigidBody(&body, group, mask);
    b.inWorld = true;
    // Comes after addRigidBody, which gives the world's gravity to a dynamic body whose disabling
    // flag is not set yet; ApplySettings puts that right for a body without gravity.
    ApplySettings(b);
    if (kinematic) {
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        // The factors were set by ApplySettings just above and drop speed along frozen axes: with
        // FreezePositionY, (3, 5, 0) becomes (3, 0, 0).
        body.setLinearVelocity(ToBt(velocity) * body.getLinearFactor());
        body.setAngularVelocity(ToBt(spin) * body.getAngularFactor());
        body.forceActivationState(ACTIVE_TAG);
        body.activate(true);
    }
    // Marks the node's present pose as taken up, so that Sync does not teleport the body to it
    // again.
    b.seenVersion = node.TransformVersion();
    b.depth = Depth(node);
    // A kinematic move still waiting for a step is dropped, as the body now stands at its node.
    b.moveTarget = false;
    mOrderDirty = true;
    b.triggersDirty = true;  // they hang on the centre-of-mass frame
}

void World::BuildTriggers(BodyRecord& b) {
    RemoveTriggers(b);
    // Cleared after RemoveTriggers, which sets it.
    b.triggersDirty = false;
    b.triggerCompound.reset();
    // Without triggers, or before the body exists, the object simply stays out of the world.
    if (b.triggers.empty() || !b.body) return;
    const btTransform toNode = NodePose(b.rigidbody->GetNode()).inverse();
    const btTransform fromCom = b.com.inverse();
    b.triggerCompound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.triggers.size()));
    int group = 0, mask = 0;
    for (size_t i = 0; i < b.triggers.size(); ++i) {
        ColliderRecord& c = *b.triggers[i];
        const Node& node = c.collider->GetNode();
        if (c.shapeDirty || glm::abs(node.LossyScale()) != c.builtScale || c.builtMoving) BuildShape(c);
        c.pose = toNode * ColliderFrame(*c.collider);
        // From the node's frame into the centre-of-mass frame. This lets the whole compound take
        // the body's transform unchanged.
        c.followOffset = fromCom * c.pose;
        c.seenVersion = node.TransformVersion();
        c.moved = false;
        c.layer = node.Layer();
        group |= 1 << (c.layer & 31);
        mask |= MaskOfLayer(c.layer);
        b.triggerCompound->addChildShape(c.followOffset, c.shape.get());
        c.childIndex = static_cast<int>(i);
    }
    if (!b.triggerObject) b.triggerObject = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *b.triggerObject;
    o.setCollisionShape(b.triggerCompound.get());
    o.setCollisionFlags(btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK |
                        btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // Naming the body here lets the pair filter keep the triggers from meeting their own body, and
    // lets them meet static colliders.
    b.triggerTag = ObjectTag{&b, nullptr, true, false};
    o.setUserPointer(&b.triggerTag);
    o.setWorldTransform(b.body->getWorldTransform());
    o.setInterpolationWorldTransform(b.body->getWorldTransform());
    // Awake always: Bullet stops reporting the pairs of sleeping objects.
    o.forceActivationState(DISABLE_DEACTIVATION);
    mDynamics->addCollisionObject(&o, group, mask);
    b.triggersInWorld = true;
}

// Copies the component's settings to the Bullet body. It can be called at other times than a
// rebuild and does nothing before the first one, since BuildBody calls it anyway.
void World::ApplySettings(BodyRecord& b) {
    if (!b.body) return;
    const Rigidbody& rb = *b.rigidbody;
    btRigidBody& body = *b.body;
    // Bullet scales velocity by (1 - damping) ^ seconds: this damping gives exp(-drag * seconds).
    body.setDamping(btScalar(1) - std::exp(-std::max(0.0f, rb.mDrag)),
                    btScalar(1) - std::exp(-std::max(0.0f, rb.mAngularDrag)));
    // The flag keeps Bullet from handing the world's gravity to the body when it is added or when
    // that gravity changes. When gravity is switched back on, the current value must be set here.
    if (rb.mUseGravity) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(mDynamics->getGravity());
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    const RigidbodyConstraints k = rb.mConstraints;
    using C = RigidbodyConstraints;
    // A factor of 0 cancels forces and impulses along that axis, and 1 lets them through.
    body.setLinearFactor(btVector3(HasConstraint(k, C::FreezePositionX) ? 0 : 1,
                                   HasConstraint(k, C::FreezePositionY) ? 0 : 1,
                                   HasConstraint(k, C::FreezePositionZ) ? 0 : 1));
    body.setAngularFactor(btVector3(HasConstraint(k, C::FreezeRotationX) ? 0 : 1,
                                    HasConstraint(k, C::FreezeRotationY) ? 0 : 1,
                                    HasConstraint(k, C::FreezeRotationZ) ? 0 : 1));
    // The threshold is an energy per unit of mass, v * v / 2, so the speed is its root after
    // doubling: 0.005 gives 0.1. The same number limits the linear and the angular speed.
    const btScalar sleepSpeed = std::sqrt(btScalar(2) * std::max(0.0f, rb.mSleepThreshold));
    body.setSleepingThresholds(sleepSpeed, sleepSpeed);
    // Bullet keeps one friction value for the whole body, so the first solid's material supplies
    // it.
    body.setFriction(b.solids.empty() ? btScalar(0.6)
                                      : b.solids.front()->collider->Material().DynamicFriction);
    body.setRestitution(0);
    if (rb.mCollisionDetection == CollisionDetectionMode::Continuous && !b.solids.empty()) {
        // The ball inside the body's smallest solid: sweeping it catches what the body would pass.
        btScalar inner = BT_LARGE_FLOAT;
        for (const ColliderRecord* c : b.solids) {
            btVector3 lo, hi;
            c->shape->getAabb(btTransform::getIdentity(), lo, hi);
            const btVector3 half = (hi - lo) * btScalar(0.5);
            inner = std::min({inner, half.x(), half.y(), half.z()});
        }
        // Half extents (0.5, 0.1, 0.3) give inner = 0.1: Bullet sweeps a ball of radius 0.09 once
        // a step moves the body further than 0.05. Shorter steps cannot carry it past a surface
        // and skip the sweep.
        body.setCcdMotionThreshold(inner * btScalar(0.5));
        body.setCcdSweptSphereRadius(inner * btScalar(0.9));
    } else {
        // A threshold of 0 turns the sweep off, which also undoes an earlier Continuous setting.
        body.setCcdMotionThreshold(0);
        body.setCcdSweptSphereRadius(0);
    }
}

// ---- sync ---------------------------------------------------------------------------------

void World::Sync() {
    // What code changed: moved and re-layered colliders. A moved node may also have a new parent.
    for (auto& up : mColliders) {
        ColliderRecord& c = *up;
        const Node& node = c.collider->GetNode();
        if (node.TransformVersion() != c.seenVersion) {
            c.moved = true;
            c.ownerKnown = false;
            mOwnersDirty = true;
        }
        // The layer becomes part of the group and mask when an object is added, so a new layer
        // means building the object again.
        if (node.Layer() != c.layer) MarkDirty(c);
    }
    // Runs before the loops below because changing owners sets the dirty marks that they read.
    ResolveOwners();

    // A dirty body is left out, as BuildBody will place it at its node anyway.
    for (auto& b : mBodies)
        if (!b->dirty && b->body && b->rigidbody->GetNode().TransformVersion() != b->seenVersion)
            Teleport(*b);

    for (auto& up : mColliders) {
        ColliderRecord& c = *up;
        if (!c.moved) continue;
        c.moved = false;
        const Node& node = c.collider->GetNode();
        c.seenVersion = node.TransformVersion();
        const bool rescaled = glm::abs(node.LossyScale()) != c.builtScale;
        if (rescaled) c.shapeDirty = true;
        if (c.owner) {
            BodyRecord& o = *c.owner;
            // A rebuild of the body computes the frames of its solids again and marks its triggers
            // for the same, so nothing is left to do here.
            if (o.dirty || !o.body) continue;
            // Measured against the body's node, this pose stays the same when the whole body
            // moves, and changes when the collider shifts within it.
            const btTransform pose = NodePose(o.rigidbody->GetNode()).inverse() * ColliderFrame(*c.collider);
            if (!c.trigger) {
                // A solid that shifts or changes size alters the mass distribution, so the whole
                // body is rebuilt.
                if (rescaled || !Near(pose, c.pose)) o.dirty = true;
            } else if (rescaled) {
                o.triggersDirty = true;
            } else if (!o.triggersDirty && !Near(pose, c.pose) && o.triggerCompound && c.childIndex >= 0) {
                // A trigger has no mass, so moving its child within the compound is enough.
                c.pose = pose;
                c.followOffset = o.com.inverse() * pose;
                o.triggerCompound->updateChildTransform(c.childIndex, c.followOffset);
                if (o.triggersInWorld) mDynamics->updateSingleAabb(o.triggerObject.get());
            }
        } else if (rescaled) {
            c.objectDirty = true;
        } else if (c.inWorld) {
            // A static collider that just moved keeps its shape and object; the new transform and
            // box are enough.
            c.pose = ColliderFrame(*c.collider);
            c.object->setWorldTransform(c.pose);
            c.object->setInterpolationWorldTransform(c.pose);
            mDynamics->updateSingleAabb(c.object.get());
        }
    }

    // Bodies come before triggers, because BuildBody sets the centre-of-mass frame that triggers
    // are placed in and marks them dirty. Static colliders depend on neither.
    for (auto& b : mBodies)
        if (b->dirty) BuildBody(*b);
    for (auto& b : mBodies)
        if (b->triggersDirty) BuildTriggers(*b);
    for (auto& c : mColliders)
        if (!c->owner && (c->objectDirty || c->shapeDirty)) BuildObject(*c);

    PlaceFollowers();
    // Bodies may have been moved above without their triggers being rebuilt, so the boxes are
    // refreshed after PlaceFollowers and queries find current ones.
    for (auto& b : mBodies)
        if (b->triggersInWorld) mDynamics->updateSingleAabb(b->triggerObject.get());

    // Comes after the rebuilds, which fill in depth and set mOrderDirty themselves.
    if (mOrderDirty) {
        mOrderDirty = false;
        mDynamicOrder.clear();
        for (auto& b : mBodies)
            if (!b->rigidbody->mIsKinematic) mDynamicOrder.push_back(b.get());
        // Parents have the smaller depth and come first; bodies of equal depth keep their order of
        // registration.
        std::stable_sort(mDynamicOrder.begin(), mDynamicOrder.end(),
                         [](const BodyRecord* x, const BodyRecord* y) { return x->depth < y->depth; });
    }
}
}  // namespace PhysicsDetail
