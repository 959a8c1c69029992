#pragma once
// What a spin looked like, for the headless spin runs, the audit and the benchmark: put on the
// ball's node by code (scenes never name it). It only watches: how far the ball went round on
// the bowl before it first touched the wheel, when it last moved against the wheel's surface
// under it, whether it left the bowl, the launch it was given, the diamonds it struck and the
// frets it touched.
#include <array>
#include <cstdint>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/physics/ColliderId.h"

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

    // The launch as Begin found it: the ball's speed (units/s) and the wheel's angle about its
    // axis (degrees, [0, 360)).
    double LaunchSpeed() const { return mLaunchSpeed; }
    double StartAngle() const { return mStartAngle; }
    // Strikes of a diamond (the obstacles on the track) since the launch.
    int32_t DiamondStrikes() const { return mDiamondStrikes; }
    // Frets the ball began to touch since the launch (a fret touched in consecutive steps counts
    // once).
    int32_t FretContacts() const { return mFretContacts; }
    // The last step's contacts held a fret and no pocket floor: the ball lies on a fret's top.
    bool OnFretTop() const { return mFretsNow.count > 0 && !mFloorNow; }

    void Awake() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnCollisionStay(const Collision& collision) override;

private:
    // The frets touched in one step; a ball touches two at the most, the rest is spare.
    struct Frets {
        std::array<ColliderId, 4> ids{};
        int count = 0;
        bool Holds(ColliderId id) const;
    };
    void Touch(const Collision& collision);

    Ref<Rigidbody> mBall;
    double mLaunchTime = 0.0;
    double mDropTime = 0.0;
    double mLastMovingTime = 0.0;
    double mTurns = 0.0;
    float mLastAngle = 0.0f;
    bool mDropped = false;
    bool mLeftBowl = false;
    double mLaunchSpeed = 0.0;
    double mStartAngle = 0.0;
    int32_t mDiamondStrikes = 0;
    int32_t mFretContacts = 0;
    Frets mFretsBefore;      // the step before the last
    Frets mFretsNow;         // the last step
    bool mFloorNow = false;  // the last step touched a pocket floor
};
