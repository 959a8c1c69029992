/*
 * Stores a box's centre and size and reports a change to the base class only when the value
 * differs, so setting an equal one rebuilds nothing.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/core/ComponentRegistry.h"

void BoxCollider::Center(const glm::vec3& center) {
    if (center == mCenter) return;
    mCenter = center;
    ShapeChanged();
}

void BoxCollider::Size(const glm::vec3& size) {
    if (size == mSize) return;
    mSize = size;
    ShapeChanged();
}

void BoxCollider::Describe(FieldTable<BoxCollider>& f) {
    f.Field("Center", &BoxCollider::mCenter);
    f.Field("Size", &BoxCollider::mSize);
}

REGISTER_COMPONENT(BoxCollider, Collider, &BoxCollider::Describe);
