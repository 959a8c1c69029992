#pragma once
// The centre of mass and principal inertia of a body from its solid colliders, the mass spread
// evenly over their volume.
#include <vector>

#include <btBulletDynamicsCommon.h>

namespace PhysicsDetail {

struct MassPart {
    btTransform pose;  // the part's centre and axes in the body node's frame
    btScalar volume = 0;
    btVector3 unitInertia;  // principal moments per unit mass, about the part's own axes
};

struct MassDistribution {
    btVector3 center{0, 0, 0};          // in the node's frame
    btQuaternion rotation{0, 0, 0, 1};  // principal axes in the node's frame
    btVector3 inertia{1, 1, 1};         // principal moments
};

// A body without volume gets its centre at the node and the moments (1, 1, 1).
MassDistribution ComputeMassDistribution(const std::vector<MassPart>& parts, btScalar mass);
// The inertia of the parts about `center`, with its principal axes.
MassDistribution InertiaAbout(const std::vector<MassPart>& parts, btScalar mass, const btVector3& center);

MassPart BoxPart(const btTransform& pose, const btVector3& halfExtents);
MassPart SpherePart(const btTransform& pose, btScalar radius);

}  // namespace PhysicsDetail
