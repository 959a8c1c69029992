#pragma once
// Base of the collision volumes: box, sphere and triangle mesh. A collider on a node with a
// Rigidbody, or below one, belongs to that body and moves with it (several colliders make the
// body's compound); a collider with no body above it is static. A trigger reports overlaps
// (OnTriggerEnter / Stay / Exit) and is passed through; the others collide (OnCollisionEnter /
// Stay / Exit). A collider takes part while it is enabled and its node is active, and only in an
// engine that has a PhysicsWorld.
#include "platform/core/BoundingBox.h"
#include "platform/core/Component.h"
#include "platform/physics/ColliderId.h"
#include "platform/physics/PhysicMaterial.h"

class Rigidbody;
template <class T>
class FieldTable;
namespace PhysicsDetail {
class World;
struct ColliderRecord;
}  // namespace PhysicsDetail

class Collider : public Component {
public:
    enum class Kind { Box, Sphere, Mesh };

    ~Collider() override;

    Kind GetKind() const { return mKind; }
    // Unique in the process, never reused; the key for tables of colliders.
    ColliderId Id() const { return mId; }

    bool IsTrigger() const { return mIsTrigger; }
    void IsTrigger(bool trigger);
    const PhysicMaterial& Material() const { return mMaterial; }
    void Material(const PhysicMaterial& material) { mMaterial = material; }

    // The body this collider belongs to (on its node or the nearest parent), or nullptr.
    Rigidbody* AttachedRigidbody() const;
    // The box around the collider in the world; empty (size 0 at the node) while it takes no
    // part in the simulation.
    BoundingBox Bounds() const;

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(FieldTable<Collider>& f);

protected:
    explicit Collider(Kind kind);
    // The shape changed (size, centre, mesh): the world rebuilds it before its next use.
    void ShapeChanged();

private:
    friend class PhysicsDetail::World;

    ColliderId mId;
    Kind mKind;
    bool mIsTrigger = false;
    PhysicMaterial mMaterial;
    PhysicsDetail::World* mWorld = nullptr;            // while registered
    PhysicsDetail::ColliderRecord* mRecord = nullptr;  // while registered
};
