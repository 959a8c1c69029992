#pragma once
// Where a ray met a collider. The pointers are valid until the scene changes; keep a Ref for
// longer.
#include <glm/glm.hpp>

class Collider;
class Rigidbody;

struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // of the surface hit, unit length
    float distance = 0.0f;   // from the ray's origin
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the collider's body; nullptr for a static collider
    // Mesh colliders only: the triangle hit (its first index is 3 * triangleIndex), the hit's
    // weights of the triangle's three corners, and the texture coordinate there when the mesh
    // has them; -1 and zeros for other colliders.
    int triangleIndex = -1;
    glm::vec3 barycentricCoordinate{0.0f};
    glm::vec2 textureCoord{0.0f};
};
