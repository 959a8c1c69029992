#pragma once
// One point where two colliders touch, as the collider receiving the event sees it.
#include <glm/glm.hpp>

class Collider;

struct ContactPoint {
    glm::vec3 point{0.0f};    // in the world, midway between the two surfaces
    glm::vec3 normal{0.0f};   // unit length, from the other collider toward this one
    float separation = 0.0f;  // distance between the surfaces; negative while they overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};
