/*
 * Turns pointer messages into page movement, with SetPosition as the one place where page flips,
 * limits, rubber band and springs are decided. A press starts a grab task on the component's
 * scheduler; once it has taken hold, Update feeds dragged positions into SetPosition, and
 * OnMouseUp hands the pointer's velocity to the TransformAnimationScript. That animation reports
 * its steps to OnTransformAni, which sends the new page position through SetPosition again, so
 * drag and glide obey the same rules. Start has to run first: presses are ignored until the
 * scheduler exists and the initialized flag is set. The limits are kept relative to mPagePos,
 * which moves along with CurrentPage in flip mode.
 */
#include "ui/PageMoveScript.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/core/Application.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "scheduler/YIStartCoroutine.h"
#include "scheduler/YIWaitForSecondsRealTime.h"
#include "ui/TransformAnimationScript.h"

// The table covers the public settings; the gesture state is private and is set up by Start and by
// each grab.
REGISTER_COMPONENT(PageMoveScript, Component, [](FieldTable<PageMoveScript>& f) {
    f.Field("UseXFlag", &PageMoveScript::UseXFlag);
    f.Field("UseYFlag", &PageMoveScript::UseYFlag);
    f.Field("XFlipMode", &PageMoveScript::XFlipMode);
    f.Field("YFlipMode", &PageMoveScript::YFlipMode);
    f.Field("MinPos", &PageMoveScript::MinPos);
    f.Field("MaxPos", &PageMoveScript::MaxPos);
    f.Field("Pages", &PageMoveScript::Pages);
    f.Field("ScreenHeight", &PageMoveScript::ScreenHeight);
    f.Field("PageSize", &PageMoveScript::PageSize);
    f.Field("CurrentPage", &PageMoveScript::CurrentPage);
    f.Field("Inertia", &PageMoveScript::Inertia);
    f.Field("MaxPageScrollVel", &PageMoveScript::MaxPageScrollVel);
    f.Field("PageScrollAcc", &PageMoveScript::PageScrollAcc);
    f.Field("DragOverEndPositionConstant", &PageMoveScript::DragOverEndPositionConstant);
    f.Field("SpringConstant", &PageMoveScript::SpringConstant);
    f.Field("SpringDuration", &PageMoveScript::SpringDuration);
    f.Field("SpringFreq", &PageMoveScript::SpringFreq);
    f.Field("SpringMinAmp", &PageMoveScript::SpringMinAmp);
    f.Field("SpringLimitAmp", &PageMoveScript::SpringLimitAmp);
    f.Field("FlipMaxPages", &PageMoveScript::FlipMaxPages);
    f.Field("InvXPageCountFlag", &PageMoveScript::InvXPageCountFlag);
    f.Field("InvYPageCountFlag", &PageMoveScript::InvYPageCountFlag);
    f.Field("SetCurXPagePosFlag", &PageMoveScript::SetCurXPagePosFlag);
    f.Field("SetCurYPagePosFlag", &PageMoveScript::SetCurYPagePosFlag);
    f.Field("PageObj", &PageMoveScript::PageObj);
    f.Field("CameraObj", &PageMoveScript::CameraObj);
    f.Field("AllowSubColliderFlag", &PageMoveScript::AllowSubColliderFlag);
    f.Field("SendOnPmMouseEventFlag", &PageMoveScript::SendOnPmMouseEventFlag);
    f.Field("EnableHoldButtonFlag", &PageMoveScript::EnableHoldButtonFlag);
    f.Field("EnableUpButtonFlag", &PageMoveScript::EnableUpButtonFlag);
    f.Field("HoldButtonTime", &PageMoveScript::HoldButtonTime);
    f.Field("MaxUpButtonTime", &PageMoveScript::MaxUpButtonTime);
});

const MessageMap& PageMoveScript::Messages() const {
    // Built once and shared by all instances, on top of the base class's map. The handlers are
    // found by these strings, so a renamed message no longer arrives.
    static const MessageMap map = MessageMap(Component::Messages())
                                      .On("OnMouseDown", &PageMoveScript::OnMouseDown)
                                      .On("OnMouseUp", &PageMoveScript::OnMouseUp)
                                      .On("OnMouseExit", &PageMoveScript::OnMouseExit)
                                      .On("OnTransformAni", &PageMoveScript::OnTransformAni);
    return map;
}

namespace {
// Spares the square root, so the thresholds compared with it are squares too: 200 stands for a
// length of about 14.1, 1000 for 31.6 and 500000 for 707.
float LengthSquared(const glm::vec3& v) {
    return glm::dot(v, v);
}
}  // namespace

// ---- creation -----------------------------------------------------------------------------------

void PageMoveScript::Start() {
    // Exists before anything else because OnMouseDown refuses to work without it.
    mCors = CoroutineScheduler::Create();
    mBoxCollider = GetNode().GetComponent<BoxCollider>();
    if (!mBoxCollider) throw std::runtime_error("PageMoveScript needs BoxCollider!");
    mBoxCollider->IsTrigger(true);
    if (!PageObj) PageObj = &GetNode();
    TransformAnimationScript* ani = GetNode().GetComponent<TransformAnimationScript>();
    if (!ani) ani = GetNode().AddComponent<TransformAnimationScript>();
    ani->MinLinearVelocity = 0.0f;
    ani->MaxLinearVelocity = 10000.0f;
    ani->LinearFadeAcc = -1.0f;
    // Steps are reported to this component's own node even when PageObj is another one, since
    // OnTransformAni is handled here.
    ani->OnTransformAni = &GetNode();
    ani->UseLocalPositionFlag = true;
    ani->TransformObj = PageObj;
    mTransAni = ani;
    mUseXFlag = mLastUseXFlag = UseXFlag;
    mUseYFlag = mLastUseYFlag = UseYFlag;
    // Remembers the collider's centre in the parent's space, so that UpdateCollider can hold it
    // still while the page moves. A centre of 5 on a node at 20 gives 25.
    const glm::vec3 centre = mBoxCollider->Center();
    const glm::vec3 own = GetNode().LocalPosition();
    mOriginColliderPos = {centre.x + own.x, centre.y + own.y, centre.z};
    // The page is first forced into its limits, with mPagePos starting at 0. The next call then
    // moves page, drag start and mPagePos together to CurrentPage on the axes that ask for it.
    SetPosition(Page().LocalPosition(), glm::vec3(0.0f), true, false);
    SetCurrentPagePosition(SetCurXPagePosFlag, SetCurYPagePosFlag);
    mInitializedFlag = true;
}

void PageMoveScript::OnDestroy() {
    // The tasks capture this, so they must not outlive the component.
    if (mCors) mCors->Dispose();
    mCors.reset();
}

Node& PageMoveScript::Page() const {
    return PageObj ? *PageObj : GetNode();
}

Camera* PageMoveScript::Cam() const {
    return CameraObj ? CameraObj.Get() : Camera::Main();
}

// A horizontal drag depends on the camera's turn about y, a vertical one on its turn about x. A
// camera turned by 180 degrees about y gives -1, so the page still follows the finger as seen on
// the screen; 60 degrees gives 0.5.
float PageMoveScript::CameraCos(int axis) const {
    const Camera* cam = Cam();
    if (!cam) return 1.0f;
    const glm::vec3 euler = cam->GetNode().LocalEulerAngles();
    return std::cos(glm::radians(axis == 0 ? euler.y : euler.x));
}

// With ScreenHeight 640 on a screen 1280 pixels high the factor is 0.5, so 100 pixels count as 50
// units. Zero heights fall back to 1 instead of dividing by zero.
float PageMoveScript::MoveFactor() const {
    const int screen = Application::ScreenHeight();
    return ScreenHeight > 0 && screen > 0 ? static_cast<float>(ScreenHeight) / static_cast<float>(screen)
                                          : 1.0f;
}

// ---- press, grab and release --------------------------------------------------------------------

void PageMoveScript::OnMouseDown() {
    // A second press is ignored until OnMouseUp clears the flag, which the grab task sets, not
    // this method.
    if (!mEnabledFlag || mMouseDownRightNowFlag || !mCors) return;
    if (mOnMouseDownCorp) mCors->StopCoroutine(mOnMouseDownCorp);
    mOnMouseDownCorp = mCors->StartCoroutine([this] { return OnMouseDownCoR(); });
}

// Keeps two samples 0.1 s apart. GetMouseVelocity measures from the older one, so after the first
// shift its time span stays at about 0.1 s or more and a single jittery frame can't dominate the
// result.
Routine PageMoveScript::MouseVelocityCoR() {
    mLastVelMousePos0 = Input::MousePosition();
    mLastVelMousePosTime0 = Time::RealtimeSinceStartup();
    for (;;) {
        co_yield std::make_shared<YIWaitForSecondsRealTime>(0.1f);
        mLastVelMousePos1 = mLastVelMousePos0;
        mLastVelMousePosTime1 = mLastVelMousePosTime0;
        mLastVelMousePos0 = Input::MousePosition();
        mLastVelMousePosTime0 = Time::RealtimeSinceStartup();
    }
}

Routine PageMoveScript::OnMouseDownCoR() {
    if (!mInitializedFlag) co_return;
    // The sampler loops forever, so the grab has to go on beside it and can't wait for its end.
    co_yield std::make_shared<YIStartCoroutine>([this] { return MouseVelocityCoR(); }, false);
    mTouchDownTime = Time::RealtimeSinceStartup();
    mMouseDownRightNowFlag = true;
    mMouseStartPosRightNow = Input::MousePosition();
    // A fast glide that is caught is not grabbed at once: the finger may be flinging it on.
    for (;;) {
        const double elapsed = Time::RealtimeSinceStartup() - mTouchDownTime;
        const bool gliding = mTransAni && mTransAni->IsMovingFlag() &&
                             mTransAni->MoveType() != TransformAnimationScript::EnumMoveType::MT_SPRING;
        // Waits at most 0.18 s, and only on a glide; a springing page is grabbed at once. After
        // the first 0.01 s the pointer must also be fast: 600 units per second squares to 360000,
        // below the threshold, and the page is grabbed. Meanwhile mMouseDownFlag is still false,
        // so Update doesn't drag and the glide runs on.
        if (!(elapsed <= 0.18 && gliding &&
              (LengthSquared(GetMouseVelocity()) >= 500000.0f || elapsed <= 0.01)))
            break;
        co_yield nullptr;
    }
    mMouseDownFlag = true;
    // The animation has to stand still before the page's position is taken as the start of the
    // drag.
    if (mTransAni) mTransAni->Stop();
    mPageCounter = 0;
    mPageMovedFlag = false;
    mFlipMovingFlag = false;
    mHoldButtonFlag = mHoldButtonSetFlag = mUpButtonFlag = false;
    // The previous gesture's axes are saved before the settings overwrite them; OnMouseUp falls
    // back on them when this press never chose an axis.
    mLastUseXFlag = mUseXFlag;
    mLastUseYFlag = mUseYFlag;
    mUseXFlag = UseXFlag;
    mUseYFlag = UseYFlag;
    // OnMouseUp subtracts the pages flipped since this point from the number a fling may still
    // turn.
    mMemCurrentPage = CurrentPage;
    mLastTouchTime = Time::RealtimeSinceStartup();
    mUpDownMessageSentFlag = false;
    mMouseStartPos = mLastMousePos = Input::MousePosition();
    mStartPos = Page().LocalPosition();
    // A page caught beyond a limit gets a new mStartPos here, so that the rubber band doesn't make
    // it jump on the first drag step.
    SetPosition(mStartPos, glm::vec3(0.0f), false, true);
    // The sampler runs on as a child until the release stops this task.
    for (;;)
        co_yield nullptr;
}

void PageMoveScript::Update() {
    // Runs before the grab check because the grab task itself is advanced here; the other way
    // round no press would ever take hold.
    if (mCors) mCors->Update(CoroutineScheduler::UpdateType::NORMAL);
    if (!mMouseDownFlag) return;
    mMouseMoveFactor = MoveFactor();
    const glm::vec3 pointer = Input::MousePosition();
    if (!mPageMovedFlag) {
        const glm::vec3 d = pointer - mMouseStartPos;
        // The drag starts after a little more than 14 scaled pixels: a move of (10, 10) gives
        // exactly 200 and is not enough, (12, 9) gives 225 and is.
        if (mMouseMoveFactor * mMouseMoveFactor * LengthSquared(d) > 200.0f) {
            mPageMovedFlag = true;
            // With both axes allowed, the larger movement wins and the other axis is locked for
            // the gesture; a tie goes to y.
            if (mUseXFlag && mUseYFlag) {
                if (std::fabs(d.x) > std::fabs(d.y))
                    mUseYFlag = false;
                else
                    mUseXFlag = false;
            }
            // Measuring anew from here keeps the page from jumping by the distance that was needed
            // to start the drag.
            mMouseStartPos = mLastMousePos = pointer;
        }
    }
    // Fires once per grab, counted from the grab and not from the touch-down, and not after the
    // drag has begun.
    if (EnableHoldButtonFlag && !mHoldButtonSetFlag && !mPageMovedFlag &&
        Time::RealtimeSinceStartup() - mLastTouchTime > HoldButtonTime) {
        mHoldButtonSetFlag = mHoldButtonFlag = true;
        SendMouseDownUpMessage(true);
    }
    if (!mPageMovedFlag) return;
    if (mUseXFlag && mUseYFlag) {
        mLastMousePos = pointer;
    } else {
        // A moving average: with inertia 4 and the pointer jumping from 0 to 100, the followed
        // point goes to 25, then 43.75. The lower bound of 1 follows the pointer directly and
        // rules out a division by zero.
        const float i = std::max(1.0f, mUseYFlag && !mUseXFlag ? Inertia.y : Inertia.x);
        mLastMousePos = (mLastMousePos * (i - 1.0f) + pointer) / i;
    }
    // The offset is taken from the drag's start each frame rather than added up, so rounding
    // doesn't accumulate. At factor 0.5, 100 pixels move the page by 65 units before the camera's
    // cosine.
    const glm::vec3 delta = (mLastMousePos - mMouseStartPos) * 1.3f * mMouseMoveFactor;
    glm::vec3 free;
    free.x = mUseXFlag ? mStartPos.x + delta.x * CameraCos(0) : mStartPos.x;
    free.y = mUseYFlag ? mStartPos.y + delta.y * CameraCos(1) : mStartPos.y;
    free.z = mStartPos.z + delta.z;
    SetPosition(free, glm::vec3(0.0f), false, false);
}

void PageMoveScript::OnMouseUp() {
    // Exit and release both end up here; whichever comes second finds the flag cleared and does
    // nothing.
    if (!mMouseDownRightNowFlag) return;
    if (mOnMouseDownCorp && mCors) mCors->StopCoroutine(mOnMouseDownCorp);
    mMouseDownFlag = mMouseDownRightNowFlag = false;
    if (!mTransAni) return;
    mMouseMoveFactor = MoveFactor();
    const glm::vec3 v = GetMouseVelocity();
    const float speed = glm::length(v);
    // Only the speed goes in here; the direction follows with MoveDistance at the end.
    mTransAni->LinearVelocity = speed;
    const glm::vec3 moved = Input::MousePosition() - mMouseStartPosRightNow;
    // A page still gliding rules out a tap, as that press was a catch or a new fling. The movement
    // allowed, about 31.6 scaled pixels, is larger than the one that starts a drag, so a short
    // slip still counts as a tap.
    if (EnableUpButtonFlag && !mTransAni->IsMovingFlag() &&
        Time::RealtimeSinceStartup() - mLastTouchTime <= MaxUpButtonTime &&
        mMouseMoveFactor * mMouseMoveFactor * LengthSquared(moved) < 1000.0f) {
        mUpButtonFlag = true;
        mTransAni->LinearVelocity = 0.0f;
        SendMouseDownUpMessage(false);
    }
    // Both axes still set means no direction was chosen. The previous gesture's choice is used,
    // and if that is open as well no glide is started.
    if (mUseXFlag && mUseYFlag) {
        mUseXFlag = mLastUseXFlag;
        mUseYFlag = mLastUseYFlag;
        if (mUseXFlag && mUseYFlag) return;
    }
    const int a = mUseXFlag ? 0 : (mUseYFlag ? 1 : -1);
    if (a >= 0) {
        mTransAni->LinearAcc = PageScrollAcc[a];
        mTransAni->SpringFreq = SpringFreq[a];
        mTransAni->SpringDuration = SpringDuration[a];
        mTransAni->SpringMinAmp = SpringMinAmp[a];
        mTransAni->SpringLimitAmp = SpringLimitAmp[a];
    }
    mPageCounter = 0;
    if (a >= 0) {
        if (FlipMode(a)) {
            const float vel = mTransAni->LinearVelocity;
            const float acc = mTransAni->LinearAcc;
            if (vel > 0.0f && acc != 0.0f && PageSize[a] > 0.0f) {
                // This is the braking distance. A velocity of 900 at -300 gives 0.5 * -300 * 9 =
                // -1350, hence the fabs; with pages of 500 that is 2.7, cut to 2, less 1, so the
                // counter becomes 1.
                const float d = 0.5f * acc * (vel / acc) * (vel / acc);
                mPageCounter = static_cast<int32_t>(std::fabs(d / PageSize[a])) - 1;
            }
        }
        // Pages already flipped during the drag use up the allowance: with FlipMaxPages 1 and a
        // drag from page 3 to 4 the limit is 0.
        const int32_t limit =
            static_cast<int32_t>(FlipMaxPages[a] - std::fabs(mMemCurrentPage[a] - CurrentPage[a]));
        mPageCounter = std::min(mPageCounter, limit);
    }
    mFlipMovingFlag = mPageCounter > 0;
    // The target lies far off in the direction of the fling, so that normally the braking or a
    // limit ends the glide, not the arrival. The test avoids dividing by a speed of zero.
    mTransAni->MoveDistance(speed > 0.00001f ? v / speed * 100000.0f : glm::vec3(0.0f));
}

void PageMoveScript::OnTransformAni(TransformAnimationScript* ani) {
    if (!ani) return;
    // The animation's current speed is joined with its direction here, because SetPosition needs a
    // velocity per axis to start a spring.
    const glm::vec3 dist = ani->MoveDistance();
    const float len = glm::length(dist);
    const glm::vec3 velocity = len > 0.00001f ? dist / len * ani->CurLinearVelocity() : glm::vec3(0.0f);
    SetPosition(Page().LocalPosition(), velocity, false, false);
}

glm::vec3 PageMoveScript::GetMouseVelocity() const {
    const glm::vec3 pointer = Input::MousePosition();
    // The added 0.01 s keeps the divisor above zero when the sample was taken just now, as in
    // StopAll. A move of 60 pixels over 0.15 s at factor 1 gives 60 / 0.16 = 375.
    const float dt = static_cast<float>(Time::RealtimeSinceStartup() + 0.01 - mLastVelMousePosTime1);
    const float factor = MoveFactor();
    glm::vec3 v{0.0f};
    // An unused axis stays at 0, so the glide keeps to the axis dragged. MaxPageScrollVel must not
    // be negative, since std::clamp needs its bounds in order.
    if (mUseXFlag)
        v.x = std::clamp((pointer.x - mLastVelMousePos1.x) / dt * factor * CameraCos(0), -MaxPageScrollVel.x,
                         MaxPageScrollVel.x);
    if (mUseYFlag)
        v.y = std::clamp((pointer.y - mLastVelMousePos1.y) / dt * factor * CameraCos(1), -MaxPageScrollVel.y,
                         MaxPageScrollVel.y);
    v.z = (pointer.z - mLastVelMousePos1.z) / dt * factor;
    return v;
}

// ---- the position rules -------------------------------------------------------------------------

bool PageMoveScript::Flip(bool xFlag, bool yFlag, const glm::vec3& position) {
    // A page is turned once the position is more than half a page beyond the limit, at most one
    // page per axis and call. With mPagePos and MinPos 0 and a size of 500, position -251 moves
    // mPagePos to -500. Inverted axes count pages upwards as the position falls.
    bool end = false;
    for (int a = 0; a < 2; ++a) {
        if (!(a == 0 ? xFlag : yFlag) || !FlipMode(a)) continue;
        const bool inv = Inverted(a);
        float n = CurrentPage[a];
        // Tells whether there is still a page on this side. If not, passing the limit itself
        // already counts as the end of the range.
        const bool lower = inv ? n < Pages[a] - 1.0f : n > 0.0f;
        if (lower && position[a] < mPagePos[a] + MinPos[a] - PageSize[a] / 2.0f) {
            mPagePos[a] -= PageSize[a];
            n += inv ? 1.0f : -1.0f;
            --mPageCounter;
            mPageCountUpFlag = false;
        } else if (!lower && position[a] < mPagePos[a] + MinPos[a]) {
            mPageCountUpFlag = false;
            end = true;
        }
        const bool upper = inv ? n > 0.0f : n < Pages[a] - 1.0f;
        if (upper && position[a] > mPagePos[a] + MaxPos[a] + PageSize[a] / 2.0f) {
            mPagePos[a] += PageSize[a];
            n += inv ? -1.0f : 1.0f;
            --mPageCounter;
            mPageCountUpFlag = true;
        } else if (!upper && position[a] > mPagePos[a] + MaxPos[a]) {
            mPageCountUpFlag = true;
            end = true;
        }
        CurrentPage[a] = n;
    }
    // Cancels the flips left over from a fling, so that SetPosition applies the last page's limit
    // again.
    if (end) mPageCounter = 0;
    return end;
}

void PageMoveScript::SetPosition(glm::vec3 position, const glm::vec3& velocity, bool initFlag,
                                 bool newStartPositionFlag) {
    // Both std::clamp below and the one-flip-per-call rule in Flip rely on MinPos not exceeding
    // MaxPos.
    MaxPos = glm::max(MaxPos, MinPos);
    const bool end = Flip(mUseXFlag, mUseYFlag, position);
    // A running spring owns the page's position. Clamping it here would cut off each swing beyond
    // the limit, so only the collider follows.
    if (mTransAni && mTransAni->MoveType() == TransformAnimationScript::EnumMoveType::MT_SPRING &&
        mTransAni->IsMovingFlag()) {
        UpdateCollider();
        return;
    }
    if (initFlag) {
        position = Page().LocalPosition();
        mStartPos = position;
        mUseXFlag = UseXFlag;
        mUseYFlag = UseYFlag;
    }
    glm::vec3 free = position;
    glm::vec3 clamped = position;
    bool beyond[2] = {false, false};
    for (int a = 0; a < 2; ++a) {
        const bool used = Used(a);
        const float lower = mPagePos[a] + MinPos[a];
        const float upper = mPagePos[a] + MaxPos[a];
        // A locked axis is held at its place from the start of the drag.
        const float value = used ? position[a] : mStartPos[a];
        clamped[a] = std::clamp(value, lower, upper);
        if (!used) {
            free[a] = clamped[a];
            continue;
        }
        bool below = value < lower - mEndPosHysterese;
        bool above = value > upper + mEndPosHysterese;
        // While a fling still has pages to turn, no limit counts. After the last flip only the
        // side it travels towards does: a page flipped upwards onto 500 may still be at 251, and
        // the lower limit would otherwise stop it there.
        if (FlipMode(a) && mFlipMovingFlag) {
            if (mPageCounter > 0 || mPageCountUpFlag) below = false;
            if (mPageCounter > 0 || !mPageCountUpFlag) above = false;
        }
        beyond[a] = below || above;
    }
    free.z = clamped.z = mStartPos.z;
    Page().LocalPosition(free);
    if (!beyond[0] && !beyond[1]) {
        // Back inside the limits, so a later crossing is treated as a glide running into the
        // limit.
        mMousePosInLimitAreaFlag = false;
        UpdateCollider();
        return;
    }
    if (initFlag) {
        Page().LocalPosition(clamped);
    } else if (mMouseDownFlag) {
        // Remembered for the release, where it selects the spring that starts from the overshoot.
        mMousePosInLimitAreaFlag = true;
        glm::vec3 placed = free;
        const Camera* cam = Cam();
        for (int a = 0; a < 2; ++a) {
            if (!beyond[a]) continue;
            // In flip mode the page follows almost fully while there is another page to turn to;
            // the stronger resistance applies at the end of the range. The minimum keeps the
            // division below valid.
            float k = FlipMode(a) && !end ? 0.9f : DragOverEndPositionConstant[a];
            k = std::max(k, 0.0001f);
            if (newStartPositionFlag) {
                // The drag goes on from here: the pointer now stands for the page's place.
                const float s = (free[a] + clamped[a] * (k - 1.0f)) / k;
                const float pixels =
                    cam ? static_cast<float>(a == 0 ? cam->PixelWidth() : cam->PixelHeight()) : 0.0f;
                // A start shifted by a whole screen or more is dropped; without a camera pixels is
                // 0 and the start stays as it is.
                if (std::fabs(s - mStartPos[a]) < pixels) mStartPos[a] = s;
            } else {
                // Only the share k of the overshoot shows: limit 100, asked for 200, k 0.3 gives
                // 130.
                placed[a] = clamped[a] + (free[a] - clamped[a]) * k;
            }
        }
        Page().LocalPosition(placed);
    } else {
        // The page is set on the limit first, as the spring swings about that point.
        Page().LocalPosition(clamped);
        if (mTransAni) {
            // Let go beyond the limit: the spring begins at 90 degrees with the signed overshoot
            // as its amplitude, so 130 against a limit of 100 gives 30.
            if (mMousePosInLimitAreaFlag) {
                mTransAni->SpringPhase = 90.0f;
                if (beyond[0]) {
                    mTransAni->SpringMaxAmp = free.x - clamped.x;
                    mTransAni->SpringDirection = {1, 0, 0};
                }
                if (beyond[1]) {
                    mTransAni->SpringMaxAmp = free.y - clamped.y;
                    mTransAni->SpringDirection = {0, 1, 0};
                }
                mTransAni->Spring();
            } else {
                mTransAni->SpringPhase = 0.0f;
                // Hands over the limit together with the old and new position of the step that
                // crossed it, before the spring is started with the velocity of the glide.
                mTransAni->SetRemainingDtime(mTransAni->OldPosition(), clamped, mTransAni->NewPosition());
                const glm::vec3 v{beyond[0] ? velocity.x : 0.0f, beyond[1] ? velocity.y : 0.0f, velocity.z};
                mTransAni->Spring(v, beyond[0] ? SpringConstant.x : SpringConstant.y);
            }
        }
    }
    UpdateCollider();
}

void PageMoveScript::UpdateCollider() {
    // Only a page on this very node carries the collider along and needs the correction. With the
    // origin at 25 and the page at 50 the centre becomes -25, so the touch area stays where it
    // was.
    if (!mBoxCollider || PageObj.Get() != &GetNode()) return;
    const glm::vec3 p = GetNode().LocalPosition();
    mBoxCollider->Center({mOriginColliderPos.x - p.x, mOriginColliderPos.y - p.y, mOriginColliderPos.z});
}

// ---- passing taps and holds on ------------------------------------------------------------------

void PageMoveScript::SendMouseDownUpMessage(bool holdFlag) {
    // One message per grab: a hold that was passed on keeps the release from sending a tap as
    // well.
    if (!AllowSubColliderFlag || mUpDownMessageSentFlag) return;
    Camera* cam = Cam();
    Node* hitNode = nullptr;
    if (cam) {
        // Switched off for the cast, or the ray could hit the mover's own collider instead of what
        // lies behind it. It must be switched on again before the messages go out.
        if (mBoxCollider) mBoxCollider->Enabled(false);
        const Ray ray = cam->ScreenPointToRay(Input::MousePosition());
        const auto hit = Physics::Raycast(ray, 1000.0f, cam->CullingMask());
        if (mBoxCollider) mBoxCollider->Enabled(true);
        if (hit && hit->collider) hitNode = &hit->collider->GetNode();
    }
    if (hitNode) {
        // A handler may destroy the node, so it is held by a Ref that is tested again before the
        // second message.
        const Ref<Node> target(hitNode);
        constexpr auto opt = SendMessageOptions::DONT_REQUIRE_RECEIVER;
        if (SendOnPmMouseEventFlag) {
            if (holdFlag) {
                target->SendMessage("OnPmMouseHold", {}, opt);
            } else {
                target->SendMessage("OnPmMouseDown", {}, opt);
                if (target) target->SendMessage("OnPmMouseUp", {}, opt);
            }
        } else {
            target->SendMessage("OnMouseDown", {}, opt);
            if (target) target->SendMessage("OnMouseUp", {}, opt);
        }
    }
    mUpDownMessageSentFlag = true;
}

// ---- operations ---------------------------------------------------------------------------------

bool PageMoveScript::HoldButtonFlag() {
    const bool f = mHoldButtonFlag;
    mHoldButtonFlag = false;
    return f;
}

bool PageMoveScript::UpButtonFlag() {
    const bool f = mUpButtonFlag;
    mUpButtonFlag = false;
    return f;
}

glm::vec2 PageMoveScript::CurrentPosition() const {
    const glm::vec3 p = Page().LocalPosition();
    return {p.x, p.y};
}

float PageMoveScript::VelocityX() const {
    // While the animation runs this is its speed along the path, without a direction per axis;
    // while dragging it is the signed pointer velocity.
    if (mTransAni && mTransAni->IsMovingFlag()) return mUseXFlag ? mTransAni->CurLinearVelocity() : 0.0f;
    if (mMouseDownFlag && mUseXFlag) return GetMouseVelocity().x;
    return 0.0f;
}

float PageMoveScript::VelocityY() const {
    if (mTransAni && mTransAni->IsMovingFlag()) return mUseYFlag ? mTransAni->CurLinearVelocity() : 0.0f;
    if (mMouseDownFlag && mUseYFlag) return GetMouseVelocity().y;
    return 0.0f;
}

void PageMoveScript::ForceStopAll() {
    mMouseStartPos = mLastMousePos = Input::MousePosition();
    if (mTransAni) mTransAni->Stop();
}

void PageMoveScript::StopAll() {
    // Keeps the simulated press from reaching an object behind the page as a tap.
    const bool allow = AllowSubColliderFlag;
    AllowSubColliderFlag = false;
    // Puts the older sample at the present pointer and time, so the release measures a velocity of
    // zero and starts no fling.
    mLastVelMousePos1 = Input::MousePosition();
    mLastVelMousePosTime1 = Time::RealtimeSinceStartup();
    OnMouseDown();
    OnMouseUp();
    AllowSubColliderFlag = allow;
}

void PageMoveScript::EnabledFlag(bool enabledFlag) {
    // Has to come before the flag is cleared, since OnMouseDown ignores presses while disabled.
    if (mEnabledFlag && !enabledFlag) StopAll();
    mEnabledFlag = enabledFlag;
    if (mBoxCollider) mBoxCollider->Enabled(enabledFlag);
}

void PageMoveScript::SetMinMax(int axis, bool maxFlag, float value, bool forceStopFlag) {
    if (forceStopFlag) ForceStopAll();
    (maxFlag ? MaxPos : MinPos)[axis] = value;
    const float pos = Page().LocalPosition()[axis];
    // The limits are relative to mPagePos. Lowering MaxPos to 200 with the page at 250 and
    // mPagePos 0 leaves it outside: a forced stop puts it at 200 at once, otherwise StopAll lets
    // it spring back.
    const bool outside = maxFlag ? pos > mPagePos[axis] + value + mEndPosHysterese
                                 : pos < mPagePos[axis] + value - mEndPosHysterese;
    if (!outside) return;
    if (forceStopFlag) {
        glm::vec2 p{0.0f};
        p[axis] = value;
        SetCurrentPagePosition(p, axis == 0, axis == 1);
    } else {
        StopAll();
    }
}

void PageMoveScript::SetMinPosX(float minPosX, bool forceStopFlag) {
    SetMinMax(0, false, minPosX, forceStopFlag);
}
void PageMoveScript::SetMinPosY(float minPosY, bool forceStopFlag) {
    SetMinMax(1, false, minPosY, forceStopFlag);
}
void PageMoveScript::SetMaxPosX(float maxPosX, bool forceStopFlag) {
    SetMinMax(0, true, maxPosX, forceStopFlag);
}
void PageMoveScript::SetMaxPosY(float maxPosY, bool forceStopFlag) {
    SetMinMax(1, true, maxPosY, forceStopFlag);
}

void PageMoveScript::SetCurrentPagePosition(const glm::vec2& pagePos, bool xFlag, bool yFlag) {
    glm::vec3 p = Page().LocalPosition();
    for (int a = 0; a < 2; ++a) {
        if (!(a == 0 ? xFlag : yFlag)) continue;
        // The drag start moves too, because SetPosition holds a locked axis at mStartPos and would
        // otherwise pull the page back. Neither the limits nor CurrentPage are consulted or
        // changed here.
        p[a] = mStartPos[a] = pagePos[a];
        if (FlipMode(a)) mPagePos[a] = pagePos[a];
    }
    Page().LocalPosition(p);
    UpdateCollider();
}

void PageMoveScript::SetCurrentPagePosition(bool xFlag, bool yFlag) {
    glm::vec3 p = Page().LocalPosition();
    for (int a = 0; a < 2; ++a) {
        if (!(a == 0 ? xFlag : yFlag) || !FlipMode(a)) continue;
        // Page 2 with a size of 500 lies at 1000, or at -1000 on an inverted axis, matching the
        // direction in which Flip counts.
        const float c = CurrentPage[a] * PageSize[a] * (Inverted(a) ? -1.0f : 1.0f);
        p[a] = mStartPos[a] = mPagePos[a] = c;
    }
    Page().LocalPosition(p);
    UpdateCollider();
}
