#pragma once
// A sphere, centred at Center in the node's space. Its radius scales with the largest of the
// node's scale factors.
#include <glm/glm.hpp>

#include "platform/physics/Collider.h"

class SphereCollider final : public Collider {
public:
    SphereCollider() : Collider(Kind::Sphere) {}

    const glm::vec3& Center() const { return mCenter; }
    void Center(const glm::vec3& center);
    float Radius() const { return mRadius; }
    void Radius(float radius);

    static void Describe(FieldTable<SphereCollider>& f);

private:
    glm::vec3 mCenter{0.0f};
    float mRadius = 0.5f;
};
