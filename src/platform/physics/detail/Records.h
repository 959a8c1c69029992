#pragma once
// What the physics world keeps for each registered collider and body, beside the Bullet
// objects. Records belong to the world; a component points at its record while registered and
// the record points back, so either side can go first.
#include <cstdint>
#include <memory>
#include <vector>

#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>

#include "platform/physics/ColliderId.h"

class Collider;
class Rigidbody;

namespace PhysicsDetail {

class World;
struct BodyRecord;
struct ColliderRecord;

// Hangs on every Bullet collision object (its user pointer): what the pair filter and the
// contact reader need to know of it.
struct ObjectTag {
    BodyRecord* body = nullptr;          // the body this object is, or follows; nullptr: static
    ColliderRecord* collider = nullptr;  // the collider this object is (static or trigger); nullptr: a body
    bool trigger = false;
    bool dynamic = false;
};

struct ColliderRecord {
    World* world = nullptr;
    Collider* collider = nullptr;
    ColliderId id;
    uint32_t slot = 0;  // index in the world's slot table; names the collider in contact points

    BodyRecord* owner = nullptr;  // the body it belongs to; nullptr: static
    bool ownerKnown = false;      // false: look for the owner again at the next sync

    // A mesh shape reads these; they go after it (members are destroyed in reverse order).
    std::vector<btVector3> meshVertices;  // scaled corners
    std::vector<int> meshIndices;
    std::unique_ptr<btTriangleIndexVertexArray> meshData;
    std::unique_ptr<btTriangleInfoMap> edgeInfo;  // smooths contacts across inner edges of static meshes
    // The shape at the scale it was built for; its user pointer is this record.
    std::unique_ptr<btCollisionShape> shape;
    glm::vec3 builtScale{0.0f};
    bool shapeDirty = true;
    bool builtMoving = false;  // a mesh built for a moving body (hull or GImpact rather than a tree)

    // A static collider has an object of its own; a body's colliders are children of its
    // compound (solids) or of its trigger compound (triggers).
    std::unique_ptr<btCollisionObject> object;
    ObjectTag tag;
    bool inWorld = false;
    bool objectDirty = true;

    // The collider's frame (node pose and centre, without scale): in the owner node's frame for
    // a collider of a body, in the world for a static one.
    btTransform pose = btTransform::getIdentity();
    // A trigger of a body: its frame in the body's centre-of-mass frame.
    btTransform followOffset = btTransform::getIdentity();
    int childIndex = -1;       // in the owner's compound or trigger compound
    uint64_t seenVersion = 0;  // the node's transform version last taken up
    bool moved = false;        // the node moved since; taken up by the next sync
    int layer = 0;
    bool trigger = false;  // as built
};

struct BodyRecord {
    World* world = nullptr;
    Rigidbody* rigidbody = nullptr;
    // Shapes first: the objects that use them go before them.
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;
    std::unique_ptr<btRigidBody> body;
    ObjectTag tag;
    std::vector<ColliderRecord*> solids;
    std::vector<ColliderRecord*> triggers;
    // Bullet's no-response flag belongs to a whole object, so the triggers get one object apart
    // from the body: a compound of them that follows the body every internal step.
    std::unique_ptr<btCompoundShape> triggerCompound;
    std::unique_ptr<btCollisionObject> triggerObject;
    ObjectTag triggerTag;
    bool triggersInWorld = false;
    bool triggersDirty = true;
    btTransform com = btTransform::getIdentity();  // centre-of-mass frame in the node's frame
    btVector3 inertia{1, 1, 1};
    uint64_t seenVersion = 0;
    int depth = 0;  // of its node, so parents are written before children
    bool dirty = true;
    bool inWorld = false;
    bool moveTarget = false;  // a kinematic move waits for the next step
    btTransform moveTo = btTransform::getIdentity();
    btVector3 stepStartVelocity{0, 0, 0};
};

}  // namespace PhysicsDetail
