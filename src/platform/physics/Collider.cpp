/*
 * Ties a collider to the physics world of its engine: enabling adds it, disabling or destroying
 * removes it. Until it is registered, changes only alter its fields.
 */
#include "platform/physics/Collider.h"

#include <atomic>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/World.h"

namespace {
// Starts at 1 because 0 stands for no collider; atomic, so constructors on different threads still
// get different ids.
std::atomic<uint64_t> gNextId{1};
}

Collider::Collider(Kind kind) : mId{gNextId++}, mKind(kind) {}

Collider::~Collider() {
    if (mWorld) mWorld->Remove(*this);
}

void Collider::IsTrigger(bool trigger) {
    if (mIsTrigger == trigger) return;
    mIsTrigger = trigger;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    if (mWorld) mWorld->ShapeChanged(*this);
}

// Nearest node first; a body that is inactive or disabled is passed over and the search goes on
// upwards.
Rigidbody* Collider::AttachedRigidbody() const {
    for (const Node* n = &GetNode(); n; n = n->Parent())
        for (const auto& c : n->Components())
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->IsActiveAndEnabled()) return rb;
    return nullptr;
}

BoundingBox Collider::Bounds() const {
    // Pending changes are brought in before the record is looked at and its bounds are read.
    if (mWorld) mWorld->Sync();
    if (!mWorld || !mRecord) return {GetNode().Position(), glm::vec3(0.0f)};
    return mWorld->BoundsOf(*mRecord);
}

// Without a scene or a physics service nothing is registered.
void Collider::OnEnable() {
    Scene* scene = GetNode().GetScene();
    if (PhysicsWorld* world = scene ? scene->GetEngine().GetService<PhysicsWorld>() : nullptr)
        world->mWorld->Add(*this);
}

void Collider::OnDisable() {
    if (mWorld) mWorld->Remove(*this);
}

void Collider::Describe(FieldTable<Collider>& f) {
    f.Field("IsTrigger", &Collider::mIsTrigger);
    f.Field("Material", &Collider::mMaterial);
}

REGISTER_COMPONENT(Collider, Component, &Collider::Describe);
