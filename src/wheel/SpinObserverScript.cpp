/*
 * Gathers figures about a spin from the physics callbacks. Begin resets them at the launch; then,
 * in each step, FixedUpdate samples the ball's motion and shifts the contact sets before the
 * collision callbacks fill them through Touch. The first contact with the wheel freezes the turn
 * count and drop time, while fret contacts and movement are still recorded.
 */
#include "wheel/SpinObserverScript.h"

#include <cmath>

#include "platform/core/Node.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "wheel/WheelCollidersScript.h"

namespace {
constexpr double kTwoPi = 6.283185307179586;

// Takes the wheel's axis to be the world's z axis through the origin; the result lies between -pi
// and pi.
float AngleOf(const glm::vec3& p) {
    return std::atan2(p.y, p.x);
}

bool NameBegins(const Collider* collider, const char* prefix) {
    return collider && collider->GetNode().Name().starts_with(prefix);
}
}  // namespace

bool SpinObserverScript::Frets::Holds(ColliderId id) const {
    for (int i = 0; i < count; ++i)
        if (ids[i] == id) return true;
    return false;
}

void SpinObserverScript::Awake() {
    mBall = GetComponent<Rigidbody>();
}

void SpinObserverScript::Begin() {
    mLaunchTime = mDropTime = mLastMovingTime = Time::GameTime();
    mTurns = 0.0;
    mDropped = false;
    mLeftBowl = false;
    mDiamondStrikes = mFretContacts = 0;
    mFretsBefore = mFretsNow = Frets{};
    mFloorNow = false;
    if (const Rigidbody* ball = mBall.Get()) {
        mLastAngle = AngleOf(ball->Position());
        mLaunchSpeed = glm::length(ball->Velocity());
    }
    if (const Rigidbody* wheel = Wheel.Get()) {
        const glm::quat q = wheel->Rotation();
        // For a turn about z alone, twice this arctangent is the full angle, between -360 and 360
        // degrees. With z = -0.7071 and w = 0.7071 it is -90, which is stored as 270.
        double degrees = 2.0 * std::atan2(double(q.z), double(q.w)) * 360.0 / kTwoPi;
        degrees = std::fmod(degrees, 360.0);
        mStartAngle = degrees < 0.0 ? degrees + 360.0 : degrees;
    }
}

void SpinObserverScript::FixedUpdate() {
    const Rigidbody* ball = mBall.Get();
    if (!ball) return;
    const glm::vec3 p = ball->Position();
    // FixedUpdate comes before the step: these are the positions the last step left.
    const double now = Time::FixedTime();
    // The contacts of the coming step start afresh.
    mFretsBefore = mFretsNow;
    mFretsNow = Frets{};
    mFloorNow = false;
    if (!mDropped) {
        const float angle = AngleOf(p);
        double turn = angle - mLastAngle;
        // The angle jumps by a full turn at the seam: from 3.1 to -3.1 the raw difference is -6.2,
        // corrected to about 0.083. This holds as long as the ball covers less than half a turn
        // per step.
        if (turn > kTwoPi / 2) turn -= kTwoPi;
        if (turn < -kTwoPi / 2) turn += kTwoPi;
        mTurns += turn / kTwoPi;
        mLastAngle = angle;
    }
    glm::vec3 relative = ball->Velocity();
    // Taking off the wheel's surface speed at the ball's position makes a ball carried round in a
    // pocket count as resting.
    if (const Rigidbody* wheel = Wheel.Get()) relative -= wheel->GetPointVelocity(p);
    if (glm::dot(relative, relative) > REST_SPEED * REST_SPEED) mLastMovingTime = now;
    // Since -z is up, a z above MaxZ means the ball is too low. The flag stays set until the next
    // Begin.
    if (std::hypot(p.x, p.y) > MaxRadius || p.z > MaxZ) mLeftBowl = true;
}

void SpinObserverScript::OnCollisionEnter(const Collision& collision) {
    if (NameBegins(&collision.OtherCollider(), "diamond")) ++mDiamondStrikes;
    // Runs before the early return, so contacts after the drop are counted too.
    Touch(collision);
    if (mDropped || !Wheel || collision.OtherRigidbody() != Wheel.Get()) return;
    mDropped = true;
    mDropTime = Time::GameTime();
}

void SpinObserverScript::OnCollisionStay(const Collision& collision) {
    Touch(collision);
}

void SpinObserverScript::Touch(const Collision& collision) {
    // With no Wheel set, Get() gives null and would match a collision whose other side has no
    // body, hence the first test.
    if (!Wheel || collision.OtherRigidbody() != Wheel.Get()) return;
    for (const ContactPoint& p : collision.Contacts()) {
        const Collider* other = p.otherCollider;
        if (WheelCollidersScript::GetNumber(other)) mFloorNow = true;
        if (!NameBegins(other, "ColliderLR")) continue;
        const ColliderId id = other->Id();
        // Several contact points on one fret enter it once, and a full set takes no more.
        if (mFretsNow.Holds(id) || mFretsNow.count == int(mFretsNow.ids.size())) continue;
        mFretsNow.ids[mFretsNow.count++] = id;
        // A fret touched in steps 1, 2 and 4 counts twice, because step 3 broke the contact.
        if (!mFretsBefore.Holds(id)) ++mFretContacts;
    }
}
