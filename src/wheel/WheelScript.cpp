/*
 * Launches the wheel and follows its slowing down through three flags. Init clears them, resets
 * the body and gives it a random angle and spin; FixedUpdate then compares the squared angular
 * speed with falling thresholds until IsFinished turns true. Awake must run before Init, since it
 * finds the body and records the start pose.
 */
#include "wheel/WheelScript.h"

#include <cmath>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "sound/SoundsScript.h"
#include "sprites/SpriteScript.h"
#include "util/DebugScript.h"

REGISTER_COMPONENT(WheelScript, Component, &WheelScript::Describe);

void WheelScript::Describe(FieldTable<WheelScript>& f) {
    f.Field("Drehkreuz", &WheelScript::Drehkreuz);
}

namespace {
// Squared angular speeds, (rad/s)^2: a fresh spin turns at 2.5 to 3 rad/s (6.25 to 9).
constexpr float kRunningSpeed2 = 4.0f;
// Finished below 1 rad/s; the fade begins earlier, below about 1.3 rad/s (1.3 squared is about
// 1.7).
constexpr float kStoppedSpeed2 = 1.0f;
constexpr float kShortlyStoppedSpeed2 = 1.7f;
constexpr float kBackgroundFadeOut = 5.0f;
constexpr float kDegreesPerFrame = 4.5f;
}  // namespace

WheelScript::WheelScript() : mRandom(UniformRandom::WHEEL_STREAM) {}

void WheelScript::Awake() {
    mRigidbody = GetComponent<Rigidbody>();
    if (!mRigidbody) Log::Error("WheelScript on " + GetNode().Path() + ": the wheel's node has no Rigidbody");
    mStartPosition = GetNode().Position();
    mStartRotation = GetNode().Rotation();
}

void WheelScript::Init() {
    mShortlyFinishFlag = false;
    mWheelRunningFlag = false;
    mFinishedFlag = false;
    Rigidbody* body = mRigidbody.Get();
    if (!body) return;

    // Pose and both velocities are cleared before the launch, so nothing of the previous spin adds
    // to the new one.
    body->Position(mStartPosition);
    body->Rotation(mStartRotation);
    body->AngularVelocity(glm::vec3(0.0f));
    body->Velocity(glm::vec3(0.0f));
    Physics::SyncTransforms();
    body->ResetInertiaTensor();
    body->ResetCenterOfMass();

    const float angle = 360.0f * float(mRandom.NextDouble());
    body->Rotation(EulerToQuat({0.0f, 0.0f, angle}));
    // A draw of 0.4 gives -2.7 rad/s, squared 7.29, well above the running threshold.
    const float spin = -(0.5f * float(mRandom.NextDouble()) + 2.5f);
    body->AddTorque({0.0f, 0.0f, spin}, ForceMode::VelocityChange);

    DebugScript::Log("WheelRot:", angle);
    DebugScript::Log("WheelTorque:", spin);
}

int WheelScript::TurretFrame(float zDegrees) {
    // 80 frames of 4.5 degrees fill the circle, counted backwards: 0 degrees gives frame 79, 90
    // gives 59 and 359 gives 0.
    return NR_OF_TURRET_FRAMES - 1 - static_cast<int>(zDegrees / kDegreesPerFrame);
}

void WheelScript::FixedUpdate() {
    Rigidbody* body = mRigidbody.Get();
    if (!body) return;
    const glm::vec3 w = body->AngularVelocity();
    const float w2 = glm::dot(w, w);
    // The wheel must be seen fast first; otherwise the rest before the launch would count as a
    // finished spin.
    if (w2 > kRunningSpeed2) mWheelRunningFlag = true;
    if (mWheelRunningFlag) {
        if (w2 < kStoppedSpeed2) {
            mWheelRunningFlag = false;
            mFinishedFlag = true;
        }
        // Still reached in the step that clears the running flag, so a speed that drops past both
        // thresholds at once fades the music too.
        if (w2 < kShortlyStoppedSpeed2 && !mShortlyFinishFlag) {
            mShortlyFinishFlag = true;
            SoundsScript::Stop("Background", kBackgroundFadeOut);
        }
    }

    if (SpriteScript* turret = Drehkreuz.Get()) {
        float z = std::fmod(QuatToEuler(body->Rotation()).z, 360.0f);
        if (z < 0.0f) z += 360.0f;
        // A tiny negative angle plus 360 can round to exactly 360, which would give frame -1.
        if (z >= 360.0f) z = 0.0f;
        turret->FrameNr = TurretFrame(z);
    }
}
