/*
 * Stores a sphere's centre and radius, calling ShapeChanged only when a setter receives a
 * different value, and registers the component with a field table that exposes both.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/core/ComponentRegistry.h"

void SphereCollider::Center(const glm::vec3& center) {
    if (center == mCenter) return;
    mCenter = center;
    ShapeChanged();
}

void SphereCollider::Radius(float radius) {
    if (radius == mRadius) return;
    mRadius = radius;
    ShapeChanged();
}

void SphereCollider::Describe(FieldTable<SphereCollider>& f) {
    f.Field("Center", &SphereCollider::mCenter);
    f.Field("Radius", &SphereCollider::mRadius);
}

REGISTER_COMPONENT(SphereCollider, Collider, &SphereCollider::Describe);
