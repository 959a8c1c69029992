#include "platform/physics/detail/BulletHooks.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <btBulletDynamicsCommon.h>

#include "platform/physics/Collider.h"
#include "platform/physics/detail/ContactStamps.h"
#include "platform/physics/detail/Records.h"
#include "platform/physics/detail/World.h"

namespace PhysicsDetail {

namespace {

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
// world's record of its two colliders' slots for the contact reader.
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
    // A refreshed point keeps its record (Bullet carries the user data over); only a new point,
    // or one that now lies between other colliders, looks its pair up.
    const auto* stamp = static_cast<const ContactStamps::Stamp*>(cp.m_userPersistentData);
    if (!stamp || stamp->first != a->slot || stamp->second != b->slot)
        cp.m_userPersistentData = a->world->Stamps().Of(a->slot, b->slot);
    return true;
}

// Children of compounds on layers that ignore each other make no contacts.
bool ChildPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1) {
    const ColliderRecord* a = ColliderOf(s0);
    const ColliderRecord* b = ColliderOf(s1);
    if (!a || !b) return true;
    return a->world->LayersCollide(a->layer, b->layer);
}

}  // namespace

BulletHooks::BulletHooks() {
    if (gWorlds++ == 0) {
        gPreviousContactAdded = gContactAddedCallback;
        gPreviousChildPair = gCompoundChildShapePairCallback;
        gPreviousChildChildPair = gCompoundCompoundChildShapePairCallback;
        gContactAddedCallback = &OnContactAdded;
        gCompoundChildShapePairCallback = &ChildPairAllowed;
        gCompoundCompoundChildShapePairCallback = &ChildPairAllowed;
    }
}

BulletHooks::~BulletHooks() {
    if (--gWorlds == 0) {
        gContactAddedCallback = gPreviousContactAdded;
        gCompoundChildShapePairCallback = gPreviousChildPair;
        gCompoundCompoundChildShapePairCallback = gPreviousChildChildPair;
    }
}

}  // namespace PhysicsDetail
