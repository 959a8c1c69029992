#pragma once
// A box, centred at Center in the node's space, Size along the node's axes; both scale with the
// node.
#include <glm/glm.hpp>

#include "platform/physics/Collider.h"

class BoxCollider final : public Collider {
public:
    BoxCollider() : Collider(Kind::Box) {}

    const glm::vec3& Center() const { return mCenter; }
    void Center(const glm::vec3& center);
    const glm::vec3& Size() const { return mSize; }
    void Size(const glm::vec3& size);

    static void Describe(FieldTable<BoxCollider>& f);

private:
    glm::vec3 mCenter{0.0f};
    glm::vec3 mSize{1.0f};
};
