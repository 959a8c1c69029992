/*
 * Collects touching collider pairs from Bullet's manifolds and turns the difference between two
 * steps into events. BeginStep empties the samples, Sample adds to them after an internal step,
 * and EndStep merges them, compares them with the pairs kept from last time and keeps the new list
 * for the next comparison. A pair holds its points as a range, first and count, in a flat buffer,
 * so it must be read with the buffer it was built for.
 */
#include "platform/physics/detail/ContactTracker.h"

#include <algorithm>

#include "platform/physics/detail/BulletMath.h"
#include "platform/physics/detail/ContactStamps.h"
#include "platform/physics/detail/Records.h"

namespace PhysicsDetail {

namespace {

const btCollisionObject* ObjectOf(const ColliderRecord& r) {
    if (!r.owner) return r.object.get();
    return r.trigger ? r.owner->triggerObject.get() : r.owner->body.get();
}

}  // namespace

// Must order by the same fields that SameKey compares, because EndStep takes two pairs as equal
// when neither is less. A pair whose trigger flag changes counts as two: the old one exits and the
// new one enters.
bool ContactTracker::KeyLess(const Pair& x, const Pair& y) {
    if (x.lo != y.lo) return x.lo < y.lo;
    if (x.hi != y.hi) return x.hi < y.hi;
    return x.trigger < y.trigger;
}

void ContactTracker::BeginStep() {
    mSamples.clear();
    mSamplePoints.clear();
}

void ContactTracker::Sample(btDispatcher& dispatcher, int substep, btScalar contactOffset,
                            const std::vector<ColliderRecord*>& slots) {
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* first = m->getBody0();
        Pair* open = nullptr;
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            const auto* stamp = static_cast<const ContactStamps::Stamp*>(p.m_userPersistentData);
            if (!stamp) continue;  // Bullet's own points (continuous collision), no colliders named
            const size_t sx = stamp->first, sy = stamp->second;
            if (sx >= slots.size() || sy >= slots.size()) continue;
            ColliderRecord* x = slots[sx];
            ColliderRecord* y = slots[sy];
            if (!x || !y) continue;
            const bool trigger = x->trigger || y->trigger;
            // Triggers need real touch, solids only nearness: with a contactOffset of 0.02, a
            // point at distance 0.01 counts for two solids but not for a trigger.
            if (p.getDistance() > (trigger ? btScalar(0) : contactOffset)) continue;
            // Bullet's normal points from the manifold's second object toward its first.
            glm::vec3 normalForX = ToGlm(p.m_normalWorldOnB);
            // The stamp's order can differ from the manifold's, so the owning object decides the
            // sign. Afterwards the normal points toward x.
            if (ObjectOf(*x) != first) normalForX = -normalForX;
            // Ordering by id gives a pair the same key whichever way round Bullet reports it.
            const bool xFirst = x->id < y->id;
            ColliderRecord* a = xFirst ? x : y;
            ColliderRecord* b = xFirst ? y : x;
            // One manifold can hold points of several pairs, as with compounds. A change of pair
            // starts a new entry, which keeps each range contiguous, and EndStep joins the entries
            // again.
            if (!open || open->a != a || open->b != b) {
                mSamples.push_back({a->id.value, b->id.value, trigger, substep, a, b,
                                    static_cast<uint32_t>(mSamplePoints.size()), 0});
                open = &mSamples.back();
            }
            const glm::vec3 mid = ToGlm((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * btScalar(0.5));
            mSamplePoints.push_back({mid, xFirst ? normalForX : -normalForX, p.getDistance()});
            ++open->count;
        }
    }
}

// `points` must be the buffer that the pair's range indexes. The copy keeps event points readable
// after EndStep swaps its buffers.
void ContactTracker::Emit(std::vector<Event>& events, EventType type, const Pair& pair,
                          const std::vector<Point>& points) {
    const auto first = static_cast<uint32_t>(mEventPoints.size());
    mEventPoints.insert(mEventPoints.end(), points.begin() + pair.first,
                        points.begin() + pair.first + pair.count);
    events.push_back({type, pair.a, pair.b, first, pair.count});
}

void ContactTracker::EndStep(std::vector<Event>& events) {
    events.clear();
    mEventPoints.clear();

    // The pairs of this step: per pair the points of the last internal step that saw it.
    std::sort(mSamples.begin(), mSamples.end(), [](const Pair& x, const Pair& y) {
        if (!SameKey(x, y)) return KeyLess(x, y);
        // The latest internal step sorts first, so the head of each group tells which one to keep.
        if (x.substep != y.substep) return x.substep > y.substep;
        return x.first < y.first;
    });
    mNewPairs.clear();
    mNewPoints.clear();
    for (size_t i = 0; i < mSamples.size();) {
        Pair merged = mSamples[i];
        merged.first = static_cast<uint32_t>(mNewPoints.size());
        merged.count = 0;
        size_t j = i;
        for (; j < mSamples.size() && SameKey(mSamples[j], mSamples[i]); ++j) {
            // With entries from internal steps 2, 2 and 1, the first two are joined and the third
            // is passed over.
            if (mSamples[j].substep != mSamples[i].substep) continue;
            const Pair& s = mSamples[j];
            mNewPoints.insert(mNewPoints.end(), mSamplePoints.begin() + s.first,
                              mSamplePoints.begin() + s.first + s.count);
            merged.count += s.count;
        }
        mNewPairs.push_back(merged);
        i = j;
    }

    // Both lists are sorted by key: walk them side by side.
    const auto enter = [](bool t) { return t ? EventType::TriggerEnter : EventType::CollisionEnter; };
    const auto stay = [](bool t) { return t ? EventType::TriggerStay : EventType::CollisionStay; };
    const auto exit = [](bool t) { return t ? EventType::TriggerExit : EventType::CollisionExit; };
    size_t o = 0, n = 0;
    while (o < mPairs.size() || n < mNewPairs.size()) {
        // Forgotten pairs give no Exit. Their ids remain, so the list is still sorted.
        if (o < mPairs.size() && !mPairs[o].a) {
            ++o;
            continue;
        }
        // With old pairs A, B and new pairs B, C, the walk gives Exit for A, Stay for B and Enter
        // for C. An Exit carries the points kept from the previous step.
        if (n >= mNewPairs.size() || (o < mPairs.size() && KeyLess(mPairs[o], mNewPairs[n]))) {
            Emit(events, exit(mPairs[o].trigger), mPairs[o], mPairPoints);
            ++o;
        } else if (o >= mPairs.size() || KeyLess(mNewPairs[n], mPairs[o])) {
            Emit(events, enter(mNewPairs[n].trigger), mNewPairs[n], mNewPoints);
            ++n;
        } else {
            Emit(events, stay(mNewPairs[n].trigger), mNewPairs[n], mNewPoints);
            ++o;
            ++n;
        }
    }
    std::swap(mPairs, mNewPairs);
    std::swap(mPairPoints, mNewPoints);
}

void ContactTracker::Forget(const ColliderRecord& record) {
    // Pairs are blanked rather than erased, and EndStep drops them when it replaces the list.
    for (Pair& p : mPairs)
        if (p.a == &record || p.b == &record) p.a = p.b = nullptr;
}

int ContactTracker::TouchingPairs() const {
    return static_cast<int>(std::count_if(mPairs.begin(), mPairs.end(), [](const Pair& p) { return p.a; }));
}

}  // namespace PhysicsDetail
