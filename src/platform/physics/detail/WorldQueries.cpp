// Ray casts and the bounds of colliders.
#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/BulletMath.h"
#include "platform/physics/detail/World.h"

namespace PhysicsDetail {

namespace {

// Layers outside 0 to 31 match no mask, and the range test must come first because shifting a
// 32-bit value by 32 or more is undefined. The unsigned cast lets mask -1 admit all 32 layers;
// mask 5 admits layers 0 and 2.
bool InMask(int32_t mask, int layer) {
    return layer >= 0 && layer < 32 && (uint32_t(mask) >> layer & 1u);
}

}  // namespace

// ---- queries ------------------------------------------------------------------------------

namespace {

// The nearest hit of one collider's shape, with the triangle it is on.
struct SingleRay : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    int triangle = -1;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // Bullet gives no shape info for a box or sphere, so those leave -1. Hits are accepted in
        // order of shrinking fraction, so the triangle of the last accepted hit is the nearest
        // one.
        triangle = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

// Works in the shape's own frame, where the box is axis-aligned and the sphere is centred on zero.
// The comparisons are strict, so an origin exactly on the surface counts as outside. A mesh is
// treated as having no inside.
bool StartsInside(const ColliderRecord& c, const btTransform& frame, const btVector3& origin) {
    const btVector3 local = frame.invXform(origin);
    switch (c.collider->GetKind()) {
        case Collider::Kind::Box: {
            const btVector3 h = static_cast<const btBoxShape*>(c.shape.get())->getHalfExtentsWithMargin();
            return std::abs(local.x()) < h.x() && std::abs(local.y()) < h.y() && std::abs(local.z()) < h.z();
        }
        case Collider::Kind::Sphere: {
            const btScalar r = static_cast<const btSphereShape*>(c.shape.get())->getRadius();
            return local.length2() < r * r;
        }
        case Collider::Kind::Mesh:
            return false;
    }
    return false;
}

}  // namespace

// Takes the objects whose broadphase boxes the ray crosses and runs the exact shape test on each
// collider behind them. Results go to the caller's vector, held by reference, so it must outlive
// the collector.
class World::RayCollector : public btBroadphaseRayCallback {
public:
    RayCollector(const btVector3& from, const btVector3& to, int32_t mask, bool nearestOnly,
                 std::vector<RaycastHit>& out)
        : mFrom(from), mTo(to), mMask(mask), mNearestOnly(nearestOnly), mOut(out) {
        btVector3 dir = (to - from).normalized();
        // The broadphase multiplies by the inverse direction when testing boxes, so a zero
        // component becomes a huge finite number instead of a division by zero.
        for (int i = 0; i < 3; ++i)
            m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
        m_signs[0] = m_rayDirectionInverse[0] < 0;
        m_signs[1] = m_rayDirectionInverse[1] < 0;
        m_signs[2] = m_rayDirectionInverse[2] < 0;
        // With a unit direction this is the ray's length, 10 for a ray from (0,0,0) to (0,0,10).
        // Limits along the ray are therefore world distances, which lets Test shorten the search
        // with a hit distance.
        m_lambda_max = dir.dot(to - from);
        mLength = m_lambda_max;
    }

    bool process(const btBroadphaseProxy* proxy) override {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        const auto* tag = static_cast<const ObjectTag*>(object->getUserPointer());
        if (!tag) return true;
        if (tag->collider) {
            Test(*tag->collider, object, object->getWorldTransform());
        } else if (tag->body) {
            const BodyRecord& b = *tag->body;
            // A body can have one object for solids and another for triggers. The compound and the
            // collider list must come from the same side, because childIndex counts within that
            // compound.
            const btCompoundShape* compound = tag->trigger ? b.triggerCompound.get() : b.compound.get();
            for (ColliderRecord* c : tag->trigger ? b.triggers : b.solids) {
                const btTransform frame =
                    c->childIndex >= 0 && compound
                        ? object->getWorldTransform() * compound->getChildTransform(c->childIndex)
                        : object->getWorldTransform();
                Test(*c, object, frame);
            }
        }
        return true;
    }

private:
    void Test(const ColliderRecord& c, btCollisionObject* object, const btTransform& frame) {
        if (!InMask(mMask, c.layer) || !c.shape) return;
        // A collider that contains the ray's origin is passed over entirely, so a ray can leave
        // the box or sphere it starts in without reporting it.
        if (StartsInside(c, frame, mFrom)) return;
        SingleRay ray(mFrom, mTo);
        // Triangles facing away from the ray are ignored, so a mesh is hit from its front side
        // only.
        ray.m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
        btTransform from(btQuaternion::getIdentity(), mFrom), to(btQuaternion::getIdentity(), mTo);
        btCollisionWorld::rayTestSingle(from, to, object, c.shape.get(), frame, ray);
        if (!ray.hasHit()) return;
        RaycastHit hit;
        hit.point = ToGlm(ray.m_hitPointWorld);
        hit.normal = ToGlm(ray.m_hitNormalWorld.normalized());
        hit.distance = ray.m_closestHitFraction * mLength;
        hit.collider = c.collider;
        hit.rigidbody = c.owner ? c.owner->rigidbody : nullptr;
        // Triangle 4 uses indices 12 to 14, so at least 15 must exist before the corners are read.
        if (ray.triangle >= 0 && !c.meshVertices.empty() &&
            size_t(ray.triangle) * 3 + 2 < c.meshIndices.size()) {
            hit.triangleIndex = ray.triangle;
            const int* corner = &c.meshIndices[size_t(ray.triangle) * 3];
            const btVector3 p0 = frame(c.meshVertices[corner[0]]), p1 = frame(c.meshVertices[corner[1]]),
                            p2 = frame(c.meshVertices[corner[2]]);
            // Each weight is the area of the part opposite its corner divided by the whole, both
            // measured along n. For corners (0,0,0), (1,0,0), (0,1,0) and a hit at (0.25,0.25,0),
            // the weights are 0.5, 0.25 and 0.25. A triangle without area is skipped to avoid
            // dividing by zero.
            const btVector3 n = (p1 - p0).cross(p2 - p0);
            const btScalar area = n.length2();
            if (area > 0) {
                const btVector3 q = ray.m_hitPointWorld;
                const btScalar w0 = (p1 - q).cross(p2 - q).dot(n) / area;
                const btScalar w1 = (p2 - q).cross(p0 - q).dot(n) / area;
                hit.barycentricCoordinate = glm::vec3(w0, w1, 1 - w0 - w1);
            }
            const auto& uv = static_cast<const MeshCollider*>(c.collider)->TexCoords();
            // The corner indices address the texture coordinates too, which is valid only with one
            // coordinate per vertex.
            if (uv.size() == c.meshVertices.size())
                hit.textureCoord = uv[corner[0]] * hit.barycentricCoordinate.x +
                                   uv[corner[1]] * hit.barycentricCoordinate.y +
                                   uv[corner[2]] * hit.barycentricCoordinate.z;
        }
        if (mNearestOnly) {
            // At equal distances the hit found first stays.
            if (!mOut.empty() && mOut.front().distance <= hit.distance) return;
            mOut.assign(1, hit);
            // Nothing beyond this hit can win: the broadphase may stop looking there.
            m_lambda_max = hit.distance;
        } else {
            mOut.push_back(hit);
        }
    }

    btVector3 mFrom, mTo;
    int32_t mMask;
    bool mNearestOnly;
    btScalar mLength = 0;
    std::vector<RaycastHit>& mOut;
};

void World::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int32_t mask,
                       bool nearestOnly, std::vector<RaycastHit>& out) {
    out.clear();
    const float length = glm::length(direction);
    // Written as negated comparisons so that NaN is refused along with zero and negative values;
    // the result is then the list cleared above.
    if (!(length > 0) || !(maxDistance > 0)) return;
    Sync();
    // The step leaves the boxes of moved bodies where its last internal step began.
    mDynamics->updateAabbs();
    const btVector3 from = ToBt(origin);
    // The direction need not be unit length: (0,0,2) with a maximum of 10 still ends 10 units
    // away. The cap keeps the end point finite when the maximum is infinite.
    const btVector3 to = ToBt(origin + direction / length * std::min(maxDistance, 1e7f));
    RayCollector collector(from, to, mask, nearestOnly, out);
    mBroadphase->rayTest(from, to, collector);
    // The broadphase visits objects in its own order, not by distance.
    std::sort(out.begin(), out.end(),
              [](const RaycastHit& x, const RaycastHit& y) { return x.distance < y.distance; });
}

std::optional<RaycastHit> World::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                         float maxDistance, int32_t mask) {
    // The result list is a member reused between calls, so two calls must not overlap.
    RaycastAll(origin, direction, maxDistance, mask, true, mNearest);
    if (mNearest.empty()) return std::nullopt;
    return mNearest.front();
}

// Gives a default box when the collider has no shape or no collision object. The box encloses the
// shape as currently placed in the physics world, which is read without a sync here.
BoundingBox World::BoundsOf(const ColliderRecord& c) {
    btTransform frame;
    if (c.owner) {
        const BodyRecord& b = *c.owner;
        const btCollisionObject* object = c.trigger ? b.triggerObject.get() : b.body.get();
        const btCompoundShape* compound = c.trigger ? b.triggerCompound.get() : b.compound.get();
        if (!object || !c.shape) return {};
        frame = c.childIndex >= 0 && compound
                    ? object->getWorldTransform() * compound->getChildTransform(c.childIndex)
                    : object->getWorldTransform();
    } else {
        if (!c.object || !c.shape) return {};
        frame = c.object->getWorldTransform();
    }
    btVector3 lo, hi;
    c.shape->getAabb(frame, lo, hi);
    return BoundingBox::FromMinMax(ToGlm(lo), ToGlm(hi));
}
}  // namespace PhysicsDetail
