#pragma once
// The ball. Init puts it back to its start pose and launches it with a random speed; from then
// on only the physics moves it. It follows its contacts: the number of the pocket floor it struck
// last is NewNumber() (-1 for none, and again half a second after it has left that floor without
// striking another), and it plays the sounds of the running, bouncing and falling ball, from
// its first launch on (settling on the track as the scene loads makes no sound).
#include <cstdint>
#include <string>
#include <string_view>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "wheel/UniformRandom.h"

class Collider;
class Collision;
class Rigidbody;

class BallScript : public Component {
public:
    BallScript();

    // Resets the ball and launches it.
    void Init();
    // The number of the pocket the ball lies in, or -1.
    int32_t NewNumber() const { return mNewNumber; }

    // The sounds chosen by the ball's squared speed (units^2/s^2): falling through a pocket's
    // entry zone, striking a diamond, running on the track, and striking a fret.
    static std::string_view PocketSound(float speed2);
    static std::string_view BumperSound(float speed2);
    static std::string_view RunSound(float speed2);
    static std::string_view EdgeSound(float speed2);

    void Awake() override;
    void OnTriggerEnter(Collider& other) override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnCollisionExit(const Collision& collision) override;

private:
    // Clears the number half a second after the ball has left its pocket floor.
    Routine DeleteNumberCoR();
    void RestartDeleteNumber();
    void StopDeleteNumber();
    void TakePocket(int32_t number);
    // The sound of striking a diamond, or of running on the track.
    void StrikeSound(const Collider& hit, float speed2);
    // A contact with no pocket floor in it: a fret's edge sound or the dome's.
    void SingleContact(const Collision& collision, Collider* own, Collider* other, float speed2);
    float Speed2() const;

    glm::vec3 mStartPosition{0.0f};
    glm::quat mStartRotation{1.0f, 0.0f, 0.0f, 0.0f};
    int32_t mNewNumber = -1;
    int32_t mMemNewNumber = -1;     // the pocket last taken over, to tell a new one from the same
    float mMaxVel = 0.0f;           // a speed limit the ball never got; nothing reads it
    std::string mFachSnd;           // the pocket sound played last
    std::string mLaufSnd;           // the run sound of this spin, chosen at the first track contact
    bool mLaunchedFlag = false;     // Init has launched the ball; until then it makes no sound
    bool mDomHitFlag = false;       // the dome sound has played since the ball took a new pocket
    Ref<Collider> mLastLRCollider;  // the fret that played the last edge sound
    Ref<Collider> mLastTrigger;     // the entry zone that played the last pocket sound
    Ref<Rigidbody> mRigidbody;
    UniformRandom mRandom;
};
