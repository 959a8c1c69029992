/*
 * Turns boxes and spheres into parts with a volume and moments per unit mass, then merges a list
 * of parts into one centre, its principal moments and the rotation of their axes.
 * ComputeMassDistribution finds the volume-weighted centre and hands it to InertiaAbout, which can
 * also be called directly with a centre chosen elsewhere.
 */
#include "platform/physics/detail/MassProperties.h"

#include <cmath>

namespace PhysicsDetail {

MassPart BoxPart(const btTransform& pose, const btVector3& h) {
    MassPart part;
    part.pose = pose;
    part.volume = 8 * h.x() * h.y() * h.z();
    // Half extents (1, 1, 1) give 2/3 on each axis, which equals (2 * 2 + 2 * 2) / 12 for the full
    // sides.
    part.unitInertia = btVector3(h.y() * h.y() + h.z() * h.z(), h.x() * h.x() + h.z() * h.z(),
                                 h.x() * h.x() + h.y() * h.y()) /
                       3;
    return part;
}

MassPart SpherePart(const btTransform& pose, btScalar r) {
    MassPart part;
    part.pose = pose;
    part.volume = btScalar(4.0 / 3.0 * SIMD_PI) * r * r * r;
    part.unitInertia = btVector3(1, 1, 1) * (btScalar(0.4) * r * r);
    return part;
}

namespace {

btScalar TotalVolume(const std::vector<MassPart>& parts) {
    btScalar v = 0;
    for (const MassPart& p : parts)
        v += p.volume;
    return v;
}

}  // namespace

MassDistribution InertiaAbout(const std::vector<MassPart>& parts, btScalar mass, const btVector3& center) {
    MassDistribution out;
    out.center = center;
    const btScalar volume = TotalVolume(parts);
    if (volume <= 0) return out;
    btMatrix3x3 tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (const MassPart& p : parts) {
        // Volumes 1 and 3 with a mass of 8 give these parts 2 and 6.
        const btScalar m = mass * p.volume / volume;
        const btMatrix3x3& r = p.pose.getBasis();
        const btVector3 j = p.unitInertia * m;
        // R * diag(j) * R^T turns the part's own moments into the node's axes, where the parts can
        // be summed.
        btMatrix3x3 own = r.scaled(j) * r.transpose();
        // Parallel axes: the part's mass at its offset from the centre.
        const btVector3 d = p.pose.getOrigin() - center;
        const btScalar d2 = d.length2();
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b)
                own[a][b] += m * ((a == b ? d2 : 0) - d[a] * d[b]);
        for (int a = 0; a < 3; ++a)
            tensor[a] += own[a];
    }
    btMatrix3x3 axes;
    axes.setIdentity();
    const btScalar trace = tensor[0][0] + tensor[1][1] + tensor[2][2];
    // Jacobi rotations, at most 32, make the tensor diagonal in place, so its diagonal then holds
    // the principal moments; axes collects the matching rotation.
    tensor.diagonalize(axes, trace * btScalar(1e-7), 32);
    out.inertia = btVector3(tensor[0][0], tensor[1][1], tensor[2][2]);
    axes.getRotation(out.rotation);
    return out;
}

MassDistribution ComputeMassDistribution(const std::vector<MassPart>& parts, btScalar mass) {
    const btScalar volume = TotalVolume(parts);
    if (volume <= 0) return MassDistribution{};
    btVector3 center(0, 0, 0);
    for (const MassPart& p : parts)
        center += p.pose.getOrigin() * (p.volume / volume);
    return InertiaAbout(parts, mass, center);
}

}  // namespace PhysicsDetail
