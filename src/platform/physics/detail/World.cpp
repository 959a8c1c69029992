#include "platform/physics/detail/World.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/Gimpact/btGImpactCollisionAlgorithm.h>
#include <BulletCollision/Gimpact/btGImpactShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/detail/BulletMath.h"
#include "platform/physics/detail/MassProperties.h"

namespace PhysicsDetail {

namespace {

// ---- Bullet's global hooks ----------------------------------------------------------------
// They name colliders through the shapes' user pointers, so they serve every world alike; the
// first world puts them in place and the last one restores what was there before.

int gWorlds = 0;
ContactAddedCallback gPreviousContactAdded = nullptr;
btShapePairCallback gPreviousChildPair = nullptr;
btShapePairCallback gPreviousChildChildPair = nullptr;

ColliderRecord* ColliderOf(const btCollisionShape* shape) {
    return shape ? static_cast<ColliderRecord*>(shape->getUserPointer()) : nullptr;
}

// The collider a contact's shape belongs to: the nearest tagged shape up the wrapper chain (a
// triangle's mesh, a compound child), else the object's own collider or a body's only one.
ColliderRecord* ColliderOf(const btCollisionObjectWrapper* w) {
    for (const btCollisionObjectWrapper* p = w; p; p = p->m_parent)
        if (ColliderRecord* r = ColliderOf(p->getCollisionShape())) return r;
    const auto* tag = static_cast<const ObjectTag*>(w->getCollisionObject()->getUserPointer());
    if (!tag) return nullptr;
    if (tag->collider) return tag->collider;
    if (!tag->body) return nullptr;
    const auto& colliders = tag->trigger ? tag->body->triggers : tag->body->solids;
    return colliders.size() == 1 ? colliders.front() : nullptr;
}

uintptr_t Stamp(const ColliderRecord& a, const ColliderRecord& b) {
    static_assert(sizeof(uintptr_t) >= 8, "contact stamps hold two 32-bit slots");
    return (uintptr_t(a.slot) + 1) << 32 | (uintptr_t(b.slot) + 1);
}

// After the edge correction, a ball's contact on a flat inner edge faces along the triangle's
// normal but still lies where the ball touched the edge: ahead of its lowest point, where the
// surface of a rolling ball moves toward the floor, so the solver kicks the ball up at every
// edge. The contact belongs at the ball's lowest point over the triangle's plane. (A box's
// contacts are its corners, right as they are.)
void MeetTrianglePlane(btManifoldPoint& cp, const btCollisionObjectWrapper* bodyWrap,
                       const btCollisionObjectWrapper* triangleWrap) {
    if (bodyWrap->getCollisionShape()->getShapeType() != SPHERE_SHAPE_PROXYTYPE) return;
    const auto* triangle = static_cast<const btTriangleShape*>(triangleWrap->getCollisionShape());
    btVector3 normal;
    triangle->calcNormal(normal);
    normal = triangleWrap->getWorldTransform().getBasis() * normal;
    if (normal.dot(cp.m_normalWorldOnB) < 0) normal = -normal;
    if (normal.dot(cp.m_normalWorldOnB) < btScalar(0.99999)) return;
    const btTransform& frame = bodyWrap->getWorldTransform();
    const auto* convex = static_cast<const btConvexShape*>(bodyWrap->getCollisionShape());
    const btVector3 lowest = frame(convex->localGetSupportingVertex(frame.getBasis().transpose() * -normal));
    const btScalar distance =
        (lowest - triangleWrap->getWorldTransform()(triangle->m_vertices1[0])).dot(normal);
    cp.m_normalWorldOnB = normal;
    cp.m_distance1 = distance;
    cp.m_positionWorldOnA = lowest;
    cp.m_positionWorldOnB = lowest - normal * distance;
    cp.m_localPointA = bodyWrap->getCollisionObject()->getWorldTransform().invXform(cp.m_positionWorldOnA);
    cp.m_localPointB =
        triangleWrap->getCollisionObject()->getWorldTransform().invXform(cp.m_positionWorldOnB);
}

// Every new or refreshed contact point passes here (all our objects ask for it): the pair's
// materials combine, static meshes smooth their inner edges, and the point is stamped with the
// slots of its two colliders for the contact reader.
bool OnContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                    const btCollisionObjectWrapper* w1, int part1, int index1) {
    ColliderRecord* a = ColliderOf(w0);
    ColliderRecord* b = ColliderOf(w1);
    if (!a || !b || !a->collider || !b->collider) return false;
    const PhysicMaterial& ma = a->collider->Material();
    const PhysicMaterial& mb = b->collider->Material();
    cp.m_combinedFriction = PhysicMaterial::Combined(ma.DynamicFriction, ma.FrictionCombine,
                                                     mb.DynamicFriction, mb.FrictionCombine);
    cp.m_combinedRestitution =
        PhysicMaterial::Combined(ma.Bounciness, ma.BounceCombine, mb.Bounciness, mb.BounceCombine);
    // A mesh is always the second object of a convex-mesh pair; the edge data only reads a
    // mesh that is its object's whole shape.
    if (b->edgeInfo && w1->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE &&
        w1->getCollisionObject()->getCollisionShape() == b->shape.get()) {
        btAdjustInternalEdgeContacts(cp, w1, w0, part1, index1);
        MeetTrianglePlane(cp, w0, w1);
    }
    cp.m_userPersistentData = reinterpret_cast<void*>(Stamp(*a, *b));
    return true;
}

// Children of compounds on layers that ignore each other make no contacts.
bool ChildPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1) {
    const ColliderRecord* a = ColliderOf(s0);
    const ColliderRecord* b = ColliderOf(s1);
    if (!a || !b) return true;
    return a->world->LayersCollide(a->layer, b->layer);
}

// ---- small helpers ------------------------------------------------------------------------

bool Near(const btTransform& x, const btTransform& y) {
    const btScalar size = btScalar(1) + x.getOrigin().length();
    if ((x.getOrigin() - y.getOrigin()).length() > btScalar(1e-5) * size) return false;
    for (int r = 0; r < 3; ++r)
        if ((x.getBasis()[r] - y.getBasis()[r]).length() > btScalar(1e-5)) return false;
    return true;
}

int Depth(const Node& node) {
    int d = 0;
    for (const Node* n = node.Parent(); n; n = n->Parent())
        ++d;
    return d;
}

bool InMask(int32_t mask, int layer) {
    return layer >= 0 && layer < 32 && (uint32_t(mask) >> layer & 1u);
}

}  // namespace

// ---- pair filter --------------------------------------------------------------------------

// Which objects the broadphase pairs: the layers must collide (the groups and masks hold the
// layer bits); a body's own colliders never meet; two solids meet only when one moves by
// physics; a trigger needs a rigid body on one side.
class World::PairFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const auto* t0 = static_cast<const ObjectTag*>(
            static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
        const auto* t1 = static_cast<const ObjectTag*>(
            static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
        if (!t0 || !t1) return true;
        if (t0->body && t0->body == t1->body) return false;
        if (!t0->trigger && !t1->trigger) return t0->dynamic || t1->dynamic;
        return t0->body || t1->body;
    }
};

// ---- construction -------------------------------------------------------------------------

World::World() {
    mConfiguration = std::make_unique<btDefaultCollisionConfiguration>();
    mDispatcher = std::make_unique<btCollisionDispatcher>(mConfiguration.get());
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
    mDynamics->setInternalTickCallback(&World::PreTick, this, true);
    mDynamics->setInternalTickCallback(&World::PostTick, this, false);
    if (gWorlds++ == 0) {
        gPreviousContactAdded = gContactAddedCallback;
        gPreviousChildPair = gCompoundChildShapePairCallback;
        gPreviousChildChildPair = gCompoundCompoundChildShapePairCallback;
        gContactAddedCallback = &OnContactAdded;
        gCompoundChildShapePairCallback = &ChildPairAllowed;
        gCompoundCompoundChildShapePairCallback = &ChildPairAllowed;
    }
}

World::~World() {
    // Components that outlive the world (none do in an engine) must not call into it.
    for (auto& b : mBodies) {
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
    mBodies.clear();
    mColliders.clear();
    mDynamics.reset();
    if (--gWorlds == 0) {
        gContactAddedCallback = gPreviousContactAdded;
        gCompoundChildShapePairCallback = gPreviousChildPair;
        gCompoundCompoundChildShapePairCallback = gPreviousChildChildPair;
    }
}

// ---- settings -----------------------------------------------------------------------------

glm::vec3 World::Gravity() const {
    return ToGlm(mDynamics->getGravity());
}

void World::Gravity(const glm::vec3& g) {
    mDynamics->setGravity(ToBt(g));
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
    if (layer < 0 || layer >= 32) return -1;
    return static_cast<int>(~mIgnore[layer]);
}

// ---- registration -------------------------------------------------------------------------

void World::Add(Collider& collider) {
    auto record = std::make_unique<ColliderRecord>();
    record->world = this;
    record->collider = &collider;
    record->id = collider.Id();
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
    if (b->body) {
        rigidbody.mVelocity = ToGlm(b->body->getLinearVelocity());
        rigidbody.mAngularVelocity = ToGlm(b->body->getAngularVelocity());
    }
    RemoveBody(*b);
    RemoveTriggers(*b);
    // Its colliders become static, or join a body further up.
    for (auto* list : {&b->solids, &b->triggers})
        for (ColliderRecord* c : *list) {
            c->owner = nullptr;
            c->childIndex = -1;
            c->ownerKnown = false;
            c->objectDirty = true;
            if (c->collider->GetKind() == Collider::Kind::Mesh) c->shapeDirty = true;
        }
    rigidbody.mWorld = nullptr;
    rigidbody.mRecord = nullptr;
    mDynamicOrder.erase(std::remove(mDynamicOrder.begin(), mDynamicOrder.end(), b), mDynamicOrder.end());
    auto it = std::find_if(mBodies.begin(), mBodies.end(), [b](auto& p) { return p.get() == b; });
    mBodies.erase(it);
    mOwnersDirty = true;
    mOrderDirty = true;
}

void World::Rebuild(Rigidbody& rigidbody) {
    if (!rigidbody.mRecord) return;
    rigidbody.mRecord->dirty = true;
    Sync();
}

// ---- structure ----------------------------------------------------------------------------

BodyRecord* World::FindOwner(const Collider& collider) const {
    for (const Node* n = &collider.GetNode(); n; n = n->Parent())
        for (const auto& component : n->Components())
            if (auto* rb = dynamic_cast<Rigidbody*>(component.get()))
                if (rb->mRecord && rb->mWorld == this) return rb->mRecord;
    return nullptr;
}

void World::ResolveOwners() {
    if (!mOwnersDirty) return;
    mOwnersDirty = false;
    for (auto& up : mColliders) {
        ColliderRecord& c = *up;
        if (c.ownerKnown) continue;
        c.ownerKnown = true;
        BodyRecord* owner = FindOwner(*c.collider);
        if (owner == c.owner && c.trigger == c.collider->IsTrigger()) continue;
        Detach(c);
        Attach(c, owner);
    }
}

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
    MarkDirty(c);
    // Whether a mesh becomes a tree, a hull or a GImpact shape depends on what moves it.
    if (c.collider->GetKind() == Collider::Kind::Mesh) c.shapeDirty = true;
}

void World::RemoveObject(ColliderRecord& c) {
    if (c.inWorld) {
        mDynamics->removeCollisionObject(c.object.get());
        c.inWorld = false;
    }
}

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

btTransform World::NodePose(const Node& node) {
    return ToBt(node.Position(), node.Rotation());
}

btTransform World::ColliderFrame(const Collider& collider) const {
    const Node& node = collider.GetNode();
    glm::vec3 center(0.0f);
    if (collider.GetKind() == Collider::Kind::Box)
        center = static_cast<const BoxCollider&>(collider).Center();
    if (collider.GetKind() == Collider::Kind::Sphere)
        center = static_cast<const SphereCollider&>(collider).Center();
    return ToBt(node.TransformPoint(center), node.Rotation());
}

void World::BuildShape(ColliderRecord& c) {
    const Collider& collider = *c.collider;
    const Node& node = collider.GetNode();
    const glm::vec3 signedScale = node.LossyScale();
    const glm::vec3 scale = glm::abs(signedScale);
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
            const glm::vec3 half = glm::max(
                glm::abs(static_cast<const BoxCollider&>(collider).Size()) * scale * 0.5f, glm::vec3(1e-4f));
            auto box = std::make_unique<btBoxShape>(ToBt(half));
            // Bullet rounds a box's edges by its margin; thin boxes (frets) keep their thickness.
            box->setMargin(std::min(btScalar(0.04), btScalar(0.2) * std::min({half.x, half.y, half.z})));
            c.shape = std::move(box);
            break;
        }
        case Collider::Kind::Sphere: {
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
                c.shape = std::make_unique<btEmptyShape>();
                break;
            }
            c.meshVertices.reserve(vertices.size());
            for (const glm::vec3& v : vertices)
                c.meshVertices.push_back(ToBt(v * signedScale));
            c.meshIndices.assign(indices.begin(), indices.end());
            const bool moving = c.owner && !c.trigger && !c.owner->rigidbody->IsKinematic();
            c.builtMoving = moving;
            if (mc.Convex()) {
                auto hull = std::make_unique<btConvexHullShape>(&c.meshVertices[0].x(),
                                                                static_cast<int>(c.meshVertices.size()),
                                                                static_cast<int>(sizeof(btVector3)));
                hull->optimizeConvexHull();
                hull->setMargin(btScalar(0.01));
                c.shape = std::move(hull);
                break;
            }
            c.meshData = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(c.meshIndices.size() / 3), c.meshIndices.data(),
                static_cast<int>(3 * sizeof(int)), static_cast<int>(c.meshVertices.size()),
                reinterpret_cast<btScalar*>(c.meshVertices.data()), static_cast<int>(sizeof(btVector3)));
            if (moving) {
                auto gimpact = std::make_unique<btGImpactMeshShape>(c.meshData.get());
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
    RemoveObject(c);
    c.objectDirty = false;
    // A body's colliders live in its compounds.
    if (c.owner) return;
    const Node& node = c.collider->GetNode();
    if (c.shapeDirty || glm::abs(node.LossyScale()) != c.builtScale || c.builtMoving) BuildShape(c);
    if (!c.object) c.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *c.object;
    o.setCollisionShape(c.shape.get());
    o.setCollisionFlags(btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK | btCollisionObject::CF_STATIC_OBJECT |
                        (c.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    o.setFriction(c.collider->Material().DynamicFriction);
    o.setRestitution(0);
    c.tag = ObjectTag{nullptr, &c, c.trigger, false};
    o.setUserPointer(&c.tag);
    c.layer = node.Layer();
    c.seenVersion = node.TransformVersion();
    c.moved = false;
    c.pose = ColliderFrame(*c.collider);
    o.setWorldTransform(c.pose);
    o.setInterpolationWorldTransform(c.pose);
    o.forceActivationState(ISLAND_SLEEPING);
    mDynamics->addCollisionObject(&o, 1 << (c.layer & 31), MaskOfLayer(c.layer));
    c.inWorld = true;
}

void World::BuildBody(BodyRecord& b) {
    Rigidbody& rb = *b.rigidbody;
    glm::vec3 velocity = rb.mVelocity, spin = rb.mAngularVelocity;
    if (b.body) {
        velocity = ToGlm(b.body->getLinearVelocity());
        spin = ToGlm(b.body->getAngularVelocity());
    }
    RemoveBody(b);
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
        if (c->shapeDirty || glm::abs(cn.LossyScale()) != c->builtScale ||
            (isMesh && c->builtMoving != moving))
            BuildShape(*c);
        c->pose = toNode * ColliderFrame(*c->collider);
        c->seenVersion = cn.TransformVersion();
        c->moved = false;
        c->layer = cn.Layer();
        group |= 1 << (c->layer & 31);
        mask |= MaskOfLayer(c->layer);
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

    MassDistribution mass = rb.mCenterOfMassSet ? InertiaAbout(parts, rb.mMass, ToBt(rb.mCenterOfMass))
                                                : ComputeMassDistribution(parts, rb.mMass);
    if (rb.mInertiaSet) {
        mass.inertia = ToBt(rb.mInertiaTensor);
        mass.rotation = ToBt(rb.mInertiaTensorRotation);
    }
    b.com = btTransform(mass.rotation, mass.center);
    b.inertia = mass.inertia.absolute();
    const btTransform fromCom = b.com.inverse();

    btCollisionShape* shape = b.empty.get();
    b.compound.reset();
    if (b.solids.size() == 1 && Near(fromCom * b.solids[0]->pose, btTransform::getIdentity())) {
        shape = b.solids[0]->shape.get();
        b.solids[0]->childIndex = -1;
    } else if (!b.solids.empty()) {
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
    body.setInterpolationWorldTransform(body.getWorldTransform());
    body.updateInertiaTensor();
    b.tag = ObjectTag{&b, nullptr, false, !kinematic};
    body.setUserPointer(&b.tag);
    mDynamics->addRigidBody(&body, group, mask);
    b.inWorld = true;
    ApplySettings(b);
    if (kinematic) {
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body.setLinearVelocity(ToBt(velocity) * body.getLinearFactor());
        body.setAngularVelocity(ToBt(spin) * body.getAngularFactor());
        body.forceActivationState(ACTIVE_TAG);
        body.activate(true);
    }
    b.seenVersion = node.TransformVersion();
    b.depth = Depth(node);
    b.moveTarget = false;
    mOrderDirty = true;
    b.triggersDirty = true;  // they hang on the centre-of-mass frame
}

void World::BuildTriggers(BodyRecord& b) {
    RemoveTriggers(b);
    b.triggersDirty = false;
    b.triggerCompound.reset();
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
    b.triggerTag = ObjectTag{&b, nullptr, true, false};
    o.setUserPointer(&b.triggerTag);
    o.setWorldTransform(b.body->getWorldTransform());
    o.setInterpolationWorldTransform(b.body->getWorldTransform());
    // Awake always: Bullet stops reporting the pairs of sleeping objects.
    o.forceActivationState(DISABLE_DEACTIVATION);
    mDynamics->addCollisionObject(&o, group, mask);
    b.triggersInWorld = true;
}

void World::ApplySettings(BodyRecord& b) {
    if (!b.body) return;
    const Rigidbody& rb = *b.rigidbody;
    btRigidBody& body = *b.body;
    // Bullet scales velocity by (1 - damping) ^ seconds: this damping gives exp(-drag * seconds).
    body.setDamping(btScalar(1) - std::exp(-std::max(0.0f, rb.mDrag)),
                    btScalar(1) - std::exp(-std::max(0.0f, rb.mAngularDrag)));
    if (rb.mUseGravity) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(mDynamics->getGravity());
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    const RigidbodyConstraints k = rb.mConstraints;
    using C = RigidbodyConstraints;
    body.setLinearFactor(btVector3(HasConstraint(k, C::FreezePositionX) ? 0 : 1,
                                   HasConstraint(k, C::FreezePositionY) ? 0 : 1,
                                   HasConstraint(k, C::FreezePositionZ) ? 0 : 1));
    body.setAngularFactor(btVector3(HasConstraint(k, C::FreezeRotationX) ? 0 : 1,
                                    HasConstraint(k, C::FreezeRotationY) ? 0 : 1,
                                    HasConstraint(k, C::FreezeRotationZ) ? 0 : 1));
    const btScalar sleepSpeed = std::sqrt(btScalar(2) * std::max(0.0f, rb.mSleepThreshold));
    body.setSleepingThresholds(sleepSpeed, sleepSpeed);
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
        body.setCcdMotionThreshold(inner * btScalar(0.5));
        body.setCcdSweptSphereRadius(inner * btScalar(0.9));
    } else {
        body.setCcdMotionThreshold(0);
        body.setCcdSweptSphereRadius(0);
    }
}

void World::Teleport(BodyRecord& b) {
    if (!b.body) return;
    const Node& node = b.rigidbody->GetNode();
    // A jump, not a motion: a kinematic body takes no velocity from it.
    b.body->setCenterOfMassTransform(NodePose(node) * b.com);
    b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
    b.moveTarget = false;
    if (!b.rigidbody->mIsKinematic) b.body->activate(true);
    if (b.inWorld) mDynamics->updateSingleAabb(b.body.get());
    // The colliders' nodes moved along; the next sync checks whether they moved on the body too.
    b.seenVersion = node.TransformVersion();
    if (b.triggersInWorld) {
        b.triggerObject->setWorldTransform(b.body->getWorldTransform());
        mDynamics->updateSingleAabb(b.triggerObject.get());
    }
}

void World::MoveKinematic(BodyRecord& b, const btTransform& nodePose) {
    b.moveTarget = true;
    b.moveTo = nodePose;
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
        if (node.Layer() != c.layer) MarkDirty(c);
    }
    ResolveOwners();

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
            if (o.dirty || !o.body) continue;
            const btTransform pose = NodePose(o.rigidbody->GetNode()).inverse() * ColliderFrame(*c.collider);
            if (!c.trigger) {
                if (rescaled || !Near(pose, c.pose)) o.dirty = true;
            } else if (rescaled) {
                o.triggersDirty = true;
            } else if (!o.triggersDirty && !Near(pose, c.pose) && o.triggerCompound && c.childIndex >= 0) {
                c.pose = pose;
                c.followOffset = o.com.inverse() * pose;
                o.triggerCompound->updateChildTransform(c.childIndex, c.followOffset);
                if (o.triggersInWorld) mDynamics->updateSingleAabb(o.triggerObject.get());
            }
        } else if (rescaled) {
            c.objectDirty = true;
        } else if (c.inWorld) {
            c.pose = ColliderFrame(*c.collider);
            c.object->setWorldTransform(c.pose);
            c.object->setInterpolationWorldTransform(c.pose);
            mDynamics->updateSingleAabb(c.object.get());
        }
    }

    for (auto& b : mBodies)
        if (b->dirty) BuildBody(*b);
    for (auto& b : mBodies)
        if (b->triggersDirty) BuildTriggers(*b);
    for (auto& c : mColliders)
        if (!c->owner && (c->objectDirty || c->shapeDirty)) BuildObject(*c);

    PlaceFollowers();
    for (auto& b : mBodies)
        if (b->triggersInWorld) mDynamics->updateSingleAabb(b->triggerObject.get());

    if (mOrderDirty) {
        mOrderDirty = false;
        mDynamicOrder.clear();
        for (auto& b : mBodies)
            if (!b->rigidbody->mIsKinematic) mDynamicOrder.push_back(b.get());
        std::stable_sort(mDynamicOrder.begin(), mDynamicOrder.end(),
                         [](const BodyRecord* x, const BodyRecord* y) { return x->depth < y->depth; });
    }
}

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
    self->AfterInternalStep(self->mSubstep++);
}

void World::AfterInternalStep(int substep) {
    for (BodyRecord* b : mDynamicOrder) {
        if (!b->inWorld || !b->body->isActive()) continue;
        const btScalar limit = b->rigidbody->mMaxAngularVelocity;
        const btVector3 w = b->body->getAngularVelocity();
        if (w.length2() > limit * limit) b->body->setAngularVelocity(w * (limit / w.length()));
    }
    mTracker.Sample(*mDispatcher, substep, mContactOffset, mSlots);
}

void World::Simulate(float seconds) {
    if (mDelivering) {
        Log::Error("PhysicsWorld: a step was asked for from inside a trigger or collision event; ignored");
        return;
    }
    if (!(seconds > 0)) return;
    Sync();
    for (auto& b : mBodies)
        if (b->body) b->stepStartVelocity = b->body->getLinearVelocity();
    // Kinematic moves: the body goes to its target now, and saveKinematicState takes the
    // velocity from the way it came (the interpolation transform still holds where it was).
    for (auto& b : mBodies)
        if (b->moveTarget && b->body) {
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
        if (!b->inWorld || !b->body->isActive()) continue;
        const btTransform t = b->body->getWorldTransform() * b->com.inverse();
        Node& node = b->rigidbody->GetNode();
        node.Position(ToGlm(t.getOrigin()));
        node.Rotation(ToGlm(t.getRotation()));
    }
    for (auto& b : mBodies) {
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

bool Live(const Collider* c) {
    return c && c->IsActiveAndEnabled();
}

}  // namespace

void World::Deliver() {
    if (mEvents.empty()) return;
    mDeliveries.clear();
    for (const ContactTracker::Event& e : mEvents) {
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
                    Engine::Call(*target, "OnCollisionEnter", [&info](Component& c) { c.OnCollisionEnter(info); });
                    break;
                case T::CollisionStay:
                    Engine::Call(*target, "OnCollisionStay", [&info](Component& c) { c.OnCollisionStay(info); });
                    break;
                default:
                    Engine::Call(*target, "OnCollisionExit", [&info](Component& c) { c.OnCollisionExit(info); });
                    break;
            }
        } else {
            switch (d.type) {
                case T::TriggerEnter:
                    Engine::Call(*target, "OnTriggerEnter", [other](Component& c) { c.OnTriggerEnter(*other); });
                    break;
                case T::TriggerStay:
                    Engine::Call(*target, "OnTriggerStay", [other](Component& c) { c.OnTriggerStay(*other); });
                    break;
                default:
                    Engine::Call(*target, "OnTriggerExit", [other](Component& c) { c.OnTriggerExit(*other); });
                    break;
            }
        }
    }
}

// ---- queries ------------------------------------------------------------------------------

namespace {

// The nearest hit of one collider's shape, with the triangle it is on.
struct SingleRay : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    int triangle = -1;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        triangle = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

bool StartsInside(const ColliderRecord& c, const btTransform& frame, const btVector3& origin) {
    const btVector3 local = frame.invXform(origin);
    switch (c.collider->GetKind()) {
        case Collider::Kind::Box: {
            const btVector3 h = static_cast<const btBoxShape*>(c.shape.get())->getHalfExtentsWithMargin();
            return std::abs(local.x()) < h.x() && std::abs(local.y()) < h.y() && std::abs(local.z()) < h.z();
        }
        case Collider::Kind::Sphere: {
            const btScalar r = static_cast<const btSphereShape*>(c.shape.get())->getRadius();
            return local.length2() < r * r;
        }
        case Collider::Kind::Mesh:
            return false;
    }
    return false;
}

}  // namespace

class World::RayCollector : public btBroadphaseRayCallback {
public:
    RayCollector(const btVector3& from, const btVector3& to, int32_t mask, bool nearestOnly,
                 std::vector<RaycastHit>& out)
        : mFrom(from), mTo(to), mMask(mask), mNearestOnly(nearestOnly), mOut(out) {
        btVector3 dir = (to - from).normalized();
        for (int i = 0; i < 3; ++i)
            m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
        m_signs[0] = m_rayDirectionInverse[0] < 0;
        m_signs[1] = m_rayDirectionInverse[1] < 0;
        m_signs[2] = m_rayDirectionInverse[2] < 0;
        m_lambda_max = dir.dot(to - from);
        mLength = m_lambda_max;
    }

    bool process(const btBroadphaseProxy* proxy) override {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        const auto* tag = static_cast<const ObjectTag*>(object->getUserPointer());
        if (!tag) return true;
        if (tag->collider) {
            Test(*tag->collider, object, object->getWorldTransform());
        } else if (tag->body) {
            const BodyRecord& b = *tag->body;
            const btCompoundShape* compound = tag->trigger ? b.triggerCompound.get() : b.compound.get();
            for (ColliderRecord* c : tag->trigger ? b.triggers : b.solids) {
                const btTransform frame =
                    c->childIndex >= 0 && compound
                        ? object->getWorldTransform() * compound->getChildTransform(c->childIndex)
                        : object->getWorldTransform();
                Test(*c, object, frame);
            }
        }
        return true;
    }

private:
    void Test(const ColliderRecord& c, btCollisionObject* object, const btTransform& frame) {
        if (!InMask(mMask, c.layer) || !c.shape) return;
        if (StartsInside(c, frame, mFrom)) return;
        SingleRay ray(mFrom, mTo);
        ray.m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
        btTransform from(btQuaternion::getIdentity(), mFrom), to(btQuaternion::getIdentity(), mTo);
        btCollisionWorld::rayTestSingle(from, to, object, c.shape.get(), frame, ray);
        if (!ray.hasHit()) return;
        RaycastHit hit;
        hit.point = ToGlm(ray.m_hitPointWorld);
        hit.normal = ToGlm(ray.m_hitNormalWorld.normalized());
        hit.distance = ray.m_closestHitFraction * mLength;
        hit.collider = c.collider;
        hit.rigidbody = c.owner ? c.owner->rigidbody : nullptr;
        if (ray.triangle >= 0 && !c.meshVertices.empty() &&
            size_t(ray.triangle) * 3 + 2 < c.meshIndices.size()) {
            hit.triangleIndex = ray.triangle;
            const int* corner = &c.meshIndices[size_t(ray.triangle) * 3];
            const btVector3 p0 = frame(c.meshVertices[corner[0]]), p1 = frame(c.meshVertices[corner[1]]),
                            p2 = frame(c.meshVertices[corner[2]]);
            const btVector3 n = (p1 - p0).cross(p2 - p0);
            const btScalar area = n.length2();
            if (area > 0) {
                const btVector3 q = ray.m_hitPointWorld;
                const btScalar w0 = (p1 - q).cross(p2 - q).dot(n) / area;
                const btScalar w1 = (p2 - q).cross(p0 - q).dot(n) / area;
                hit.barycentricCoordinate = glm::vec3(w0, w1, 1 - w0 - w1);
            }
            const auto& uv = static_cast<const MeshCollider*>(c.collider)->TexCoords();
            if (uv.size() == c.meshVertices.size())
                hit.textureCoord = uv[corner[0]] * hit.barycentricCoordinate.x +
                                   uv[corner[1]] * hit.barycentricCoordinate.y +
                                   uv[corner[2]] * hit.barycentricCoordinate.z;
        }
        if (mNearestOnly) {
            if (!mOut.empty() && mOut.front().distance <= hit.distance) return;
            mOut.assign(1, hit);
            // Nothing beyond this hit can win: the broadphase may stop looking there.
            m_lambda_max = hit.distance;
        } else {
            mOut.push_back(hit);
        }
    }

    btVector3 mFrom, mTo;
    int32_t mMask;
    bool mNearestOnly;
    btScalar mLength = 0;
    std::vector<RaycastHit>& mOut;
};

void World::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int32_t mask,
                       bool nearestOnly, std::vector<RaycastHit>& out) {
    out.clear();
    const float length = glm::length(direction);
    if (!(length > 0) || !(maxDistance > 0)) return;
    Sync();
    // The step leaves the boxes of moved bodies where its last internal step began.
    mDynamics->updateAabbs();
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + direction / length * std::min(maxDistance, 1e7f));
    RayCollector collector(from, to, mask, nearestOnly, out);
    mBroadphase->rayTest(from, to, collector);
    std::sort(out.begin(), out.end(),
              [](const RaycastHit& x, const RaycastHit& y) { return x.distance < y.distance; });
}

std::optional<RaycastHit> World::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                         float maxDistance, int32_t mask) {
    RaycastAll(origin, direction, maxDistance, mask, true, mNearest);
    if (mNearest.empty()) return std::nullopt;
    return mNearest.front();
}

BoundingBox World::BoundsOf(const ColliderRecord& c) {
    btTransform frame;
    if (c.owner) {
        const BodyRecord& b = *c.owner;
        const btCollisionObject* object = c.trigger ? b.triggerObject.get() : b.body.get();
        const btCompoundShape* compound = c.trigger ? b.triggerCompound.get() : b.compound.get();
        if (!object || !c.shape) return {};
        frame = c.childIndex >= 0 && compound
                    ? object->getWorldTransform() * compound->getChildTransform(c.childIndex)
                    : object->getWorldTransform();
    } else {
        if (!c.object || !c.shape) return {};
        frame = c.object->getWorldTransform();
    }
    btVector3 lo, hi;
    c.shape->getAabb(frame, lo, hi);
    return BoundingBox::FromMinMax(ToGlm(lo), ToGlm(hi));
}

}  // namespace PhysicsDetail
