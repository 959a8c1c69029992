#pragma once
// Moves one scene object frame by frame: toward a target at a linear speed that may accelerate,
// brake and fade toward its wanted value, or around its rest position on a damped spring. Every
// animated step is reported to OnTransformAni ("OnTransformAni") and the end of a movement to
// OnTransformAniStopped ("OnTransformAniStopped"), both with this component as argument and a
// receiver required. The page mover glides and springs with it; it also stands alone.
//
// Starting a movement makes one step at once with the time left over from the previous movement
// (the part of its last frame that lay beyond its target), and the regular step of that same frame
// is then skipped: a movement started from the stop message of the one before goes on seamlessly.
//
// Positions are world positions, or local ones with UseLocalPositionFlag; the spring's offset is
// always added to the local position. States: idle, moving linearly, springing; a new movement
// replaces the running one at once, and Stop() ends it where it is.
#include <cstdint>
#include <string>

#include <glm/glm.hpp>

#include "platform/core/Component.h"

template <class T>
class FieldTable;

class TransformAnimationScript : public Component {
public:
    enum class EnumUpdateType { UT_NORMAL = 0, UT_FIXED = 1, UT_LATE = 2 };
    // Values are bits. MT_DIRECTION is declared only: nothing moves with it.
    enum class EnumMoveType { MT_UNKNOWN = 0, MT_TO = 1, MT_DISTANCE = 2, MT_DIRECTION = 4, MT_SPRING = 8 };

    static void Describe(FieldTable<TransformAnimationScript>& f);

    std::string Name;                                       // a label for the scene's author
    EnumUpdateType UpdateType = EnumUpdateType::UT_NORMAL;  // when a step is made
    bool IgnoreTimeScaleFlag = false;  // step by the unscaled frame time instead of the smoothed one
    Ref<Node> TransformObj;            // the moved object; its own object when empty
    Ref<Node> OnTransformAni;          // told after every animated step
    Ref<Node> OnTransformAniStopped;   // told when a movement ends
    bool UseLocalPositionFlag = false;
    float LinearVelocity = 0.0f;  // the wanted speed; changed by LinearAcc every step
    float MinLinearVelocity = 0.0f;
    float MaxLinearVelocity = 100000.0f;
    float LinearAcc = 0.0f;            // change of LinearVelocity per second
    float LinearFadeAcc = -1.0f;       // >= 0: the speed follows LinearVelocity by at most this per second
    float SpringMaxAmp = 100.0f;       // start amplitude of Spring()
    float SpringLimitAmp = 100000.0f;  // largest displacement; a spring beyond it restarts there
    float SpringMinAmp = 0.25f;        // the amplitude at which a spring stops
    float SpringDuration = 1.0f;       // seconds until the amplitude has fallen to SpringMinAmp
    float SpringFreq = 10.0f;          // Hz
    float SpringPhase = 0.0f;          // degrees; 90 starts at the full amplitude
    glm::vec3 SpringDirection{0.0f, 1.0f, 0.0f};

    // A linear movement toward `target`; the X/Y/Z forms keep the other two coordinates.
    void MoveTo(const glm::vec3& target);
    void MoveToX(float x);
    void MoveToY(float y);
    void MoveToZ(float z);
    const glm::vec3& MoveTo() const { return mMoveTo; }
    float MoveToX() const { return mMoveTo.x; }
    float MoveToY() const { return mMoveTo.y; }
    float MoveToZ() const { return mMoveTo.z; }
    // A linear movement toward the current position plus `distance`.
    void MoveDistance(const glm::vec3& distance);
    // Target minus start of the current movement.
    const glm::vec3& MoveDistance() const { return mMoveDistance; }

    // A spring whose energy is that of `velocity`: amplitude sqrt(|v|^2 / 2 / springConstant)
    // along the velocity. A spring constant of 0 or less gives no swing (it ends at once).
    void Spring(const glm::vec3& velocity, float springConstant);
    // A spring of SpringMaxAmp along SpringDirection from SpringPhase.
    void Spring();

    // The part of the last frame that lay beyond `curPosition` on the way from `startPosition`
    // to `endPosition`, as time for the next movement.
    void SetRemainingDtime(const glm::vec3& startPosition, const glm::vec3& curPosition,
                           const glm::vec3& endPosition);
    // Negative values are ignored.
    void SetRemainingDtime(float remainingDtime);
    float RemainingDtime() const { return mRemainingDtime; }

    // Ends any movement where it is (a spring's offset stays) and tells OnTransformAniStopped.
    void Stop();

    EnumMoveType MoveType() const { return mMoveType; }
    bool IsMovingFlag() const { return mIsMovingFlag; }
    float CurLinearVelocity() const { return mCurLinearVelocity; }
    const glm::vec3& NewPosition() const { return mNewPosition; }
    const glm::vec3& OldPosition() const { return mOldPosition; }
    const glm::vec3& StartPosition() const { return mStartPosition; }

    // One step of `dt` seconds (the engine's moments call it; skipped in the frame in which a
    // movement started).
    void UpdateSub(float dt);

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

private:
    float StepTime() const;
    glm::vec3 Position() const;
    void Position(const glm::vec3& position);
    void SpringInit();
    // The step at once that a new movement begins with.
    void StartStep();
    // τ of a spring that decays from |amplitude| to SpringMinAmp in `duration` seconds.
    float DecayTime(float amplitude, float duration) const;

    bool mIsMovingFlag = false;
    float mCurLinearVelocity = 0.0f;  // the actual speed
    EnumMoveType mMoveType = EnumMoveType::MT_UNKNOWN;
    glm::vec3 mMoveTo{0.0f};
    glm::vec3 mMoveDistance{0.0f};
    glm::vec3 mOldPosition{0.0f};  // before the last step
    glm::vec3 mNewPosition{0.0f};  // after the last step
    glm::vec3 mStartPosition{0.0f};
    glm::vec3 mCurPosition{0.0f};
    float mSpringTime = 0.0f;      // seconds since the spring (re)started
    float mSpringDuration = 0.0f;  // the decay time constant τ
    glm::vec3 mSpringDirection{0.0f};
    float mCurSpringMaxAmp = 0.0f;  // the start amplitude, signed
    float mSpringPhase = 0.0f;      // radians
    float mSpringFreq = 0.0f;
    glm::vec3 mSpringPosition{0.0f};  // the offset now added to the object
    float mRemainingDtime = 0.0f;
    int64_t mStartFrameCount = -1;  // the frame in which a movement started; -1: none
};
