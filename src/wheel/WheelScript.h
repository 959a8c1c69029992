#pragma once
// The turning wheel (the rotor). Init puts it back to its start pose, gives it a random start
// angle and a random spin against the ball; every physics step it watches the angular speed to
// tell when the wheel has stopped, fades the background music out as the wheel slows down, and
// turns the turret's sprite with it. How fast the wheel slows is the body's damping in the
// scene data; after the launch no code touches its motion.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "wheel/UniformRandom.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

class Rigidbody;
class SpriteScript;
template <class T>
class FieldTable;

class WheelScript : public Component {
public:
    static constexpr int NR_OF_TURRET_FRAMES = 80;

    // The turret's sprite; its frame follows the wheel's angle.
    Ref<SpriteScript> Drehkreuz;

    WheelScript();

    // Resets the wheel and starts a spin.
    void Init();
    bool IsFinished() const { return mFinishedFlag; }

    // The turret frame for an angle of the wheel about its axis, in degrees [0, 360).
    static int TurretFrame(float zDegrees);

    void Awake() override;
    void FixedUpdate() override;

    static void Describe(FieldTable<WheelScript>& f);

private:
    bool mWheelRunningFlag = false;  // seen spinning fast, not yet stopped
    bool mFinishedFlag = true;
    bool mShortlyFinishFlag = true;  // the background music has been faded out for this spin
    Ref<Rigidbody> mRigidbody;
    UniformRandom mRandom;
    glm::vec3 mStartPosition{0.0f};
    glm::quat mStartRotation{1.0f, 0.0f, 0.0f, 0.0f};
};
