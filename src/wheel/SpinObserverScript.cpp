#include "wheel/SpinObserverScript.h"

#include <cmath>

#include "platform/core/Node.h"
#include "platform/core/Time.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

namespace {
constexpr double kTwoPi = 6.283185307179586;

float AngleOf(const glm::vec3& p) {
    return std::atan2(p.y, p.x);
}
}  // namespace

void SpinObserverScript::Awake() {
    mBall = GetComponent<Rigidbody>();
}

void SpinObserverScript::Begin() {
    mLaunchTime = mDropTime = mLastMovingTime = Time::GameTime();
    mTurns = 0.0;
    mDropped = false;
    mLeftBowl = false;
    if (const Rigidbody* ball = mBall.Get()) mLastAngle = AngleOf(ball->Position());
}

void SpinObserverScript::FixedUpdate() {
    const Rigidbody* ball = mBall.Get();
    if (!ball) return;
    const glm::vec3 p = ball->Position();
    // FixedUpdate comes before the step: these are the positions the last step left.
    const double now = Time::FixedTime();
    if (!mDropped) {
        const float angle = AngleOf(p);
        double turn = angle - mLastAngle;
        if (turn > kTwoPi / 2) turn -= kTwoPi;
        if (turn < -kTwoPi / 2) turn += kTwoPi;
        mTurns += turn / kTwoPi;
        mLastAngle = angle;
    }
    glm::vec3 relative = ball->Velocity();
    if (const Rigidbody* wheel = Wheel.Get()) relative -= wheel->GetPointVelocity(p);
    if (glm::dot(relative, relative) > REST_SPEED * REST_SPEED) mLastMovingTime = now;
    if (std::hypot(p.x, p.y) > MaxRadius || p.z > MaxZ) mLeftBowl = true;
}

void SpinObserverScript::OnCollisionEnter(const Collision& collision) {
    if (mDropped || !Wheel || collision.OtherRigidbody() != Wheel.Get()) return;
    mDropped = true;
    mDropTime = Time::GameTime();
}
