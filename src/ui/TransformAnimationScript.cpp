/*
 * Moves a node either straight to a target or as a fading spring around its place. MoveTo,
 * MoveDistance and Spring set up a movement and take a first step through StartStep; after that
 * the update method chosen by UpdateType feeds UpdateSub with the frame's time. UpdateSub moves
 * the node, then sends OnTransformAni and, once the movement is over, OnTransformAniStopped. Time
 * left over on arrival is kept in mRemainingDtime, so a movement started from those messages can
 * use it in its first step.
 */
#include "ui/TransformAnimationScript.h"

#include <cmath>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/core/Time.h"

template <>
struct EnumNames<TransformAnimationScript::EnumUpdateType> {
    static const std::vector<std::pair<TransformAnimationScript::EnumUpdateType, const char*>>& Get() {
        using U = TransformAnimationScript::EnumUpdateType;
        static const std::vector<std::pair<U, const char*>> names = {
            {U::UT_NORMAL, "UT_NORMAL"}, {U::UT_FIXED, "UT_FIXED"}, {U::UT_LATE, "UT_LATE"}};
        return names;
    }
};

REGISTER_COMPONENT(TransformAnimationScript, Component, &TransformAnimationScript::Describe);

namespace {
constexpr float kMinLength = 0.00001f;
constexpr float kDegToRad = 0.017453292f;
constexpr float kTwoPi = 6.28318530718f;

// Very short vectors give zero instead of a division by almost nothing, so a spring without a
// direction does not move the node.
glm::vec3 Normalized(const glm::vec3& v) {
    const float length = glm::length(v);
    return length > kMinLength ? v / length : glm::vec3(0.0f);
}
}  // namespace

void TransformAnimationScript::Describe(FieldTable<TransformAnimationScript>& f) {
    using T = TransformAnimationScript;
    f.Field("Name", &T::Name);
    f.Field("UpdateType", &T::UpdateType);
    f.Field("IgnoreTimeScaleFlag", &T::IgnoreTimeScaleFlag);
    f.Field("TransformObj", &T::TransformObj);
    f.Field("OnTransformAni", &T::OnTransformAni);
    f.Field("OnTransformAniStopped", &T::OnTransformAniStopped);
    f.Field("UseLocalPositionFlag", &T::UseLocalPositionFlag);
    f.Field("LinearVelocity", &T::LinearVelocity);
    f.Field("MinLinearVelocity", &T::MinLinearVelocity);
    f.Field("MaxLinearVelocity", &T::MaxLinearVelocity);
    f.Field("LinearAcc", &T::LinearAcc);
    f.Field("LinearFadeAcc", &T::LinearFadeAcc);
    f.Field("SpringMaxAmp", &T::SpringMaxAmp);
    f.Field("SpringLimitAmp", &T::SpringLimitAmp);
    f.Field("SpringMinAmp", &T::SpringMinAmp);
    f.Field("SpringDuration", &T::SpringDuration);
    f.Field("SpringFreq", &T::SpringFreq);
    f.Field("SpringPhase", &T::SpringPhase);
    f.Field("SpringDirection", &T::SpringDirection);
}

void TransformAnimationScript::Awake() {
    // A node assigned beforehand is kept; otherwise the component animates its own node.
    if (!TransformObj) TransformObj = Ref<Node>(&GetNode());
}

void TransformAnimationScript::Update() {
    if (UpdateType == EnumUpdateType::UT_NORMAL) UpdateSub(StepTime());
}
void TransformAnimationScript::FixedUpdate() {
    if (UpdateType == EnumUpdateType::UT_FIXED) UpdateSub(StepTime());
}
void TransformAnimationScript::LateUpdate() {
    if (UpdateType == EnumUpdateType::UT_LATE) UpdateSub(StepTime());
}

float TransformAnimationScript::StepTime() const {
    return IgnoreTimeScaleFlag ? Time::UnscaledDeltaTime() : Time::SmoothDeltaTime();
}

glm::vec3 TransformAnimationScript::Position() const {
    const Node* obj = TransformObj.Get();
    if (!obj) return glm::vec3(0.0f);
    return UseLocalPositionFlag ? obj->LocalPosition() : obj->Position();
}

void TransformAnimationScript::Position(const glm::vec3& position) {
    Node* obj = TransformObj.Get();
    if (!obj) return;
    if (UseLocalPositionFlag)
        obj->LocalPosition(position);
    else
        obj->Position(position);
}

// ---- linear movements ---------------------------------------------------------------------

void TransformAnimationScript::MoveTo(const glm::vec3& target) {
    mStartPosition = mCurPosition = Position();
    glm::vec3 to = target;
    // MoveDistance marks its argument as an offset through mMoveType, which then becomes MT_TO, so
    // UpdateSub deals with absolute targets alone. From (2, 0, 0), a distance of (3, 0, 0) gives
    // mMoveTo (5, 0, 0).
    if (mMoveType == EnumMoveType::MT_DISTANCE) to += mCurPosition;
    mMoveType = EnumMoveType::MT_TO;
    mIsMovingFlag = true;
    mMoveTo = to;
    mMoveDistance = to - mStartPosition;
    StartStep();
}

void TransformAnimationScript::MoveToX(float x) {
    const glm::vec3 p = Position();
    MoveTo({x, p.y, p.z});
}
void TransformAnimationScript::MoveToY(float y) {
    const glm::vec3 p = Position();
    MoveTo({p.x, y, p.z});
}
void TransformAnimationScript::MoveToZ(float z) {
    const glm::vec3 p = Position();
    MoveTo({p.x, p.y, z});
}

void TransformAnimationScript::MoveDistance(const glm::vec3& distance) {
    mMoveType = EnumMoveType::MT_DISTANCE;
    MoveTo(distance);
}

// ---- springs ------------------------------------------------------------------------------

float TransformAnimationScript::DecayTime(float amplitude, float duration) const {
    if (amplitude == 0.0f) return 0.0f;
    // Gives the T for which amplitude * exp(-t / T) has fallen to SpringMinAmp at t = duration.
    // With SpringMinAmp 0.01, amplitude 1 and duration 2, the logarithm is about -4.6 and T about
    // 0.43. For a positive duration, an amplitude at or below SpringMinAmp gives no positive T,
    // and UpdateSub then uses amplitude 0.
    return -duration / std::log(SpringMinAmp / std::fabs(amplitude));
}

void TransformAnimationScript::SpringInit() {
    mMoveType = EnumMoveType::MT_SPRING;
    mStartPosition = Position();
    mIsMovingFlag = true;
    mSpringTime = 0.0f;
    // Working copies, because reaching SpringLimitAmp changes amplitude, phase and decay on the
    // way while the configured values must stay.
    mCurSpringMaxAmp = SpringMaxAmp;
    SpringLimitAmp = std::fabs(SpringLimitAmp);
    mSpringPhase = SpringPhase * kDegToRad;
    mSpringDuration = DecayTime(SpringMaxAmp, SpringDuration);
    mSpringDirection = Normalized(SpringDirection);
    mSpringFreq = SpringFreq;
    mSpringPosition = glm::vec3(0.0f);
}

void TransformAnimationScript::Spring() {
    SpringInit();
    StartStep();
}

void TransformAnimationScript::Spring(const glm::vec3& velocity, float springConstant) {
    // Must come first, as it fills amplitude, decay and direction from the configured values,
    // which the lines below replace.
    SpringInit();
    const float speed = glm::length(velocity);
    // Half the spring constant times the amplitude squared is the velocity's energy.
    mCurSpringMaxAmp = springConstant > 0.0f ? std::sqrt(speed * speed * 0.5f / springConstant) : 0.0f;
    mSpringDuration = DecayTime(mCurSpringMaxAmp, SpringDuration);
    mSpringDirection = Normalized(velocity);
    StartStep();
}

// ---- time left over -----------------------------------------------------------------------

void TransformAnimationScript::SetRemainingDtime(const glm::vec3& startPosition, const glm::vec3& curPosition,
                                                 const glm::vec3& endPosition) {
    const float total = glm::length(startPosition - endPosition);
    if (!(total > 0.0f)) return;
    // The share of the way not yet covered is taken as the share of the frame left: start 0,
    // current 4 and end 10 give 0.6, so of a frame of 0.02, 0.012 remains. A point beyond the end
    // gives a negative value and changes nothing.
    const float f = (total - glm::length(startPosition - curPosition)) / total;
    const float remaining = f * Time::SmoothDeltaTime();
    if (f <= 1.0f && remaining >= 0.0f) mRemainingDtime = remaining;
}

void TransformAnimationScript::SetRemainingDtime(float remainingDtime) {
    if (remainingDtime >= 0.0f) mRemainingDtime = remainingDtime;
}

void TransformAnimationScript::Stop() {
    mIsMovingFlag = false;
    if (Node* receiver = OnTransformAniStopped.Get()) receiver->SendMessage("OnTransformAniStopped", this);
}

// ---- the step -----------------------------------------------------------------------------

void TransformAnimationScript::StartStep() {
    // With -1 the first step passes the frame check in UpdateSub even on a second start in the
    // same frame. The frame number stored afterwards makes this frame's regular update skip, or
    // the node would advance twice.
    mStartFrameCount = -1;
    UpdateSub(mRemainingDtime);
    mStartFrameCount = Time::FrameCount();
}

void TransformAnimationScript::UpdateSub(float dt) {
    mRemainingDtime = 0.0f;
    if (mStartFrameCount == Time::FrameCount()) return;
    mCurPosition = Position();
    if (!mIsMovingFlag) return;

    if (mMoveType == EnumMoveType::MT_TO) {
        // LinearVelocity itself is changed and carries over to the next movement. The upper limit
        // is applied last and wins if the limits cross.
        LinearVelocity += LinearAcc * dt;
        if (LinearVelocity < MinLinearVelocity) LinearVelocity = MinLinearVelocity;
        if (LinearVelocity > MaxLinearVelocity) LinearVelocity = MaxLinearVelocity;
        // mCurLinearVelocity follows LinearVelocity: at once for a negative LinearFadeAcc,
        // otherwise by at most LinearFadeAcc * dt per step, without overshooting. Zero leaves it
        // unchanged.
        if (LinearFadeAcc < 0.0f) {
            mCurLinearVelocity = LinearVelocity;
        } else if (mCurLinearVelocity > LinearVelocity) {
            mCurLinearVelocity = std::max(mCurLinearVelocity - LinearFadeAcc * dt, LinearVelocity);
        } else if (mCurLinearVelocity < LinearVelocity) {
            mCurLinearVelocity = std::min(mCurLinearVelocity + LinearFadeAcc * dt, LinearVelocity);
        }
        mOldPosition = mCurPosition;
        const glm::vec3 toTarget = mMoveTo - mCurPosition;
        const float distance = glm::length(toTarget);
        const glm::vec3 direction = distance > kMinLength ? toTarget / distance : glm::vec3(0.0f);
        const float step = mCurLinearVelocity * dt;
        mNewPosition = mCurPosition + direction * step;
        if (step < distance) {
            Position(mNewPosition);
        } else {
            // With distance 3, velocity 10 and dt 0.5 the step is 5, so 2/5 of dt, 0.2, is left. A
            // step of 0 on the target itself also lands here, hence the check before dividing.
            if (step > 0.0f) mRemainingDtime = (step - distance) / step * dt;
            Position(mMoveTo);
            mIsMovingFlag = false;
        }
    } else if (mMoveType == EnumMoveType::MT_SPRING) {
        const float t = mSpringTime += dt;
        float amplitude = 0.0f;
        float displacement = 0.0f;
        if (mSpringDuration > 0.0f) {
            amplitude = mCurSpringMaxAmp * std::exp(-t / mSpringDuration);
            displacement = amplitude * std::sin(mSpringPhase + kTwoPi * mSpringFreq * t);
        }
        if (std::fabs(displacement) > SpringLimitAmp) {
            // Restart from the limit, at the top of the swing, on the same side.
            mCurSpringMaxAmp = mCurSpringMaxAmp < 0.0f ? -SpringLimitAmp : SpringLimitAmp;
            // The new decay covers the time left: with SpringDuration 3 and t 1, the swing fades
            // to SpringMinAmp within 2.
            mSpringDuration = DecayTime(mCurSpringMaxAmp, SpringDuration - t);
            mSpringPhase = kTwoPi / 4.0f;
            mSpringTime = 0.0f;
            displacement = mCurSpringMaxAmp;
        }
        mOldPosition = Position();
        Node* obj = TransformObj.Get();
        // Taking out the last offset before adding the new one keeps movements made by other code,
        // as the node is not reset to a stored position. When the swing ends, no offset is added
        // back.
        if (obj) obj->LocalPosition(obj->LocalPosition() - mSpringPosition);
        if (amplitude < SpringMinAmp) {
            mIsMovingFlag = false;
            mSpringPosition = glm::vec3(0.0f);
        } else {
            mSpringPosition = mSpringDirection * displacement;
            if (obj) obj->LocalPosition(obj->LocalPosition() + mSpringPosition);
        }
        mNewPosition = Position();
        mCurLinearVelocity =
            mIsMovingFlag && dt > 0.0f ? glm::length(mNewPosition - mOldPosition) / dt : 0.0f;
    }

    if (Node* receiver = OnTransformAni.Get()) receiver->SendMessage("OnTransformAni", this);
    // Tested after the message, so if its receiver has started a new movement that is still under
    // way, no stop is reported.
    if (!mIsMovingFlag) {
        if (Node* receiver = OnTransformAniStopped.Get())
            receiver->SendMessage("OnTransformAniStopped", this);
    }
}
