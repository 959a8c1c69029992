#pragma once
// What a spin looked like, for the headless spin runs, the audit and the benchmark: put on the
// ball's node by code (scenes never name it). It only watches: how far the ball went round on
// the bowl before it first touched the wheel, when it last moved against the wheel's surface
// under it, and whether it left the bowl.
#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class Rigidbody;

class SpinObserverScript : public Component {
public:
    // The ball counts as resting while it moves slower than this against the wheel (units/s).
    static constexpr float REST_SPEED = 10.0f;

    // The wheel's body, and the space the ball must stay in: within this distance of the axis
    // and above this z (below the bowl).
    Ref<Rigidbody> Wheel;
    float MaxRadius = 0.0f;
    float MaxZ = 0.0f;

    // A new launch: call it right after the ball's Init.
    void Begin();

    // Turns about the wheel's axis from the launch until the first touch of the wheel (or now).
    double TrackRevolutions() const { return mTurns < 0.0 ? -mTurns : mTurns; }
    bool Dropped() const { return mDropped; }
    // Game seconds after the launch: the first touch of the wheel, and the last step in which
    // the ball moved against the wheel.
    double DropSeconds() const { return mDropTime - mLaunchTime; }
    double LastMovingSeconds() const { return mLastMovingTime - mLaunchTime; }
    bool LeftBowl() const { return mLeftBowl; }

    void Awake() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;

private:
    Ref<Rigidbody> mBall;
    double mLaunchTime = 0.0;
    double mDropTime = 0.0;
    double mLastMovingTime = 0.0;
    double mTurns = 0.0;
    float mLastAngle = 0.0f;
    bool mDropped = false;
    bool mLeftBowl = false;
};
