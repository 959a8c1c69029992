#pragma once
// Which collider pairs touch, step by step. After every internal step it reads Bullet's contact
// manifolds (each point names its two colliders by slot, through the ContactStamps record that
// the contact callback in BulletHooks hangs on it); at the end of the fixed step it compares the
// pairs touched during the step with those of the step before and answers the Enter, Stay and
// Exit events. A pair that touched in any internal step counts, so a fast body's short contact
// is not lost between fixed steps.
#include <cstdint>
#include <span>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>

namespace PhysicsDetail {

struct ColliderRecord;

class ContactTracker {
public:
    enum class EventType {
        CollisionEnter,
        CollisionStay,
        CollisionExit,
        TriggerEnter,
        TriggerStay,
        TriggerExit
    };

    // A point as the pair's first collider (`a`) sees it.
    struct Point {
        glm::vec3 point;
        glm::vec3 normal;  // from b toward a
        float separation;
    };
    struct Event {
        EventType type;
        ColliderRecord* a;  // the pair in the order of their ids
        ColliderRecord* b;
        uint32_t first;  // points in EventPoints()
        uint32_t count;
    };

    void BeginStep();
    void Sample(btDispatcher& dispatcher, int substep, btScalar contactOffset,
                const std::vector<ColliderRecord*>& slots);
    // The events of the step, pairs in the order of their ids; valid until the next EndStep.
    void EndStep(std::vector<Event>& events);
    std::span<const Point> EventPoints(const Event& e) const {
        return {mEventPoints.data() + e.first, e.count};
    }
    // A collider that goes away ends its pairs without events.
    void Forget(const ColliderRecord& record);
    int TouchingPairs() const;

private:
    struct Pair {
        uint64_t lo, hi;  // ids of a and b
        bool trigger;
        int substep;
        ColliderRecord* a;
        ColliderRecord* b;
        uint32_t first, count;
    };
    static bool SameKey(const Pair& x, const Pair& y) {
        return x.lo == y.lo && x.hi == y.hi && x.trigger == y.trigger;
    }
    static bool KeyLess(const Pair& x, const Pair& y);
    void Emit(std::vector<Event>& events, EventType type, const Pair& pair, const std::vector<Point>& points);

    std::vector<Pair> mSamples;
    std::vector<Point> mSamplePoints;
    std::vector<Pair> mPairs;  // touching after the last step; a == nullptr: forgotten
    std::vector<Point> mPairPoints;
    std::vector<Pair> mNewPairs;
    std::vector<Point> mNewPoints;
    std::vector<Point> mEventPoints;
};

}  // namespace PhysicsDetail
