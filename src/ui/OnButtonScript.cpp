/*
 * Turns pointer messages, a key or a direct call into one press and release sequence and reports
 * each step to the target nodes. All sources end in MouseDown and MouseUp, which set the state
 * flags first and then send, because receivers read the flags from the button itself. Update polls
 * the key, moves the slide knob and completes a delayed pointer exit. Two tasks run beside it: one
 * times a long hold, the other animates the slide hint. Locks are checked before a press, a hold
 * or a release is sent.
 */
#include "ui/OnButtonScript.h"

#include <cfloat>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/EngineWaits.h"
#include "platform/core/Node.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"

bool OnButtonScript::msLockAllFlag = false;
bool OnButtonScript::msLockAllAsLongAsAppPausedFlag = false;

REGISTER_COMPONENT(OnButtonScript, Component, [](FieldTable<OnButtonScript>& f) {
    f.Field("OnButtonObj", &OnButtonScript::OnButtonObj);
    f.Field("ButtonName", &OnButtonScript::ButtonName);
    f.Field("OnButtonFunction", &OnButtonScript::OnButtonFunction);
    f.Field("UserObject", &OnButtonScript::UserObject);
    f.Field("ButtonHeldTime", &OnButtonScript::ButtonHeldTime);
    f.Field("EnableSlideButtonFlag", &OnButtonScript::EnableSlideButtonFlag);
    f.Field("SlideEffectObject", &OnButtonScript::SlideEffectObject);
    f.Field("SlideEnd", &OnButtonScript::SlideEnd);
    f.Field("EnableOnButtonForwardingFlag", &OnButtonScript::EnableOnButtonForwardingFlag);
    f.Field("IgnoreLockAllFlag", &OnButtonScript::IgnoreLockAllFlag);
    f.Field("PageMoveScriptFlag", &OnButtonScript::PageMoveScriptFlag);
    f.Field("Key", &OnButtonScript::Key);
});

const MessageMap& OnButtonScript::Messages() const {
    static const MessageMap map = MessageMap(Component::Messages())
                                      .On("OnMouseDown", &OnButtonScript::OnMouseDown)
                                      .On("OnMouseUp", &OnButtonScript::OnMouseUp)
                                      .On("OnMouseExit", &OnButtonScript::OnMouseExit)
                                      .On("OnMouseEnter", &OnButtonScript::OnMouseEnter)
                                      .On("OnPmMouseDown", &OnButtonScript::OnPmMouseDown)
                                      .On("OnPmMouseUp", &OnButtonScript::OnPmMouseUp)
                                      .On("OnButton", &OnButtonScript::OnButton);
    return map;
}

// With the second flag set, the lock ends by itself when the app resumes (OnApplicationPause);
// otherwise it stays until the next call.
void OnButtonScript::LockAll(bool lockFlag, bool lockAsLongAsAppPausedFlag) {
    msLockAllFlag = lockFlag;
    msLockAllAsLongAsAppPausedFlag = lockAsLongAsAppPausedFlag;
}

void OnButtonScript::Lock(bool lockFlag, bool lockAsLongAsAppPausedFlag) {
    mLockFlag = lockFlag;
    mLockAsLongAsAppPausedFlag = lockAsLongAsAppPausedFlag;
}

void OnButtonScript::Awake() {
    // Taken before any drag has moved the knob. SlideEnd has to be set by now, since the slide way
    // is not computed again later.
    mSlideBegin = GetNode().LocalPosition();
    mSlideVector = SlideEnd - mSlideBegin;
}

void OnButtonScript::Start() {
    if (OnButtonObj.empty()) OnButtonObj.emplace_back(&GetNode());
}

void OnButtonScript::OnEnable() {
    // Stopped first, so that two loops never move the same hint object.
    StopTask("SlideEffectCoR");
    StartTask("SlideEffectCoR", [this] { return SlideEffectCoR(); });
}

void OnButtonScript::SendButtonMessage() {
    // The argument holds exactly an OnButtonScript pointer, and std::any gives it back only under
    // that type.
    const std::any self(this);
    // Copy: a receiver may change the targets.
    const std::vector<Ref<Node>> targets = OnButtonObj;
    for (const Ref<Node>& target : targets)
        if (target) target->SendMessage(OnButtonFunction, self, SendMessageOptions::DONT_REQUIRE_RECEIVER);
}

// ---- press and release --------------------------------------------------------------------

void OnButtonScript::MouseDown() {
    // A refused press leaves ButtonPressedFlag off, so its release sends nothing either.
    if (IsLocked()) return;
    ButtonPressedFlag = true;
    ButtonExitFlag = false;
    if (ButtonHeldTime > 0.0f) {
        // A second press without a release between, for example by key and pointer together,
        // restarts the wait instead of adding another.
        StopTask("HeldTimeCoR");
        StartTask("HeldTimeCoR", [this] { return HeldTimeCoR(); });
    }
    SendButtonMessage();
    if (EnableSlideButtonFlag) mMouseStart = PointerInButtonSpace();
}

void OnButtonScript::MouseUp() {
    // The flags are cleared before sending, so receivers see a release as "not pressed". The early
    // return swallows a second release, such as the OnMouseUp that follows after an exit has
    // already ended the press.
    const bool wasPressed = ButtonPressedFlag;
    ButtonHeldFlag = false;
    mOnMouseExitFrameCount = -1;
    if (!wasPressed) return;
    ButtonPressedFlag = false;
    // A lock set during the press still lets the state reset above, but suppresses the message.
    if (IsLocked()) return;
    SendButtonMessage();
}

void OnButtonScript::MouseExit() {
    if (EnableSlideButtonFlag) {
        // The release follows when the pointer has stayed off for two frames (Update).
        mOnMouseExitFrameCount = Time::FrameCount();
    } else if (ButtonPressedFlag) {
        // Set before MouseUp so that the release message carries it; it stays set until the next
        // press clears it.
        ButtonExitFlag = true;
        MouseUp();
    }
}

void OnButtonScript::MouseEnter() { mOnMouseExitFrameCount = -1; }

void OnButtonScript::PressButton() {
    // Receivers get two messages, a press and a release. A long hold cannot follow, since
    // HeldTimeCoR finds the button released.
    MouseDown();
    MouseUp();
}

void OnButtonScript::OnMouseDown() {
    if (!PageMoveScriptFlag) MouseDown();
}
void OnButtonScript::OnMouseUp() {
    if (!PageMoveScriptFlag) MouseUp();
}
void OnButtonScript::OnMouseExit() {
    if (!PageMoveScriptFlag) MouseExit();
}
void OnButtonScript::OnMouseEnter() {
    if (!PageMoveScriptFlag) MouseEnter();
}
void OnButtonScript::OnPmMouseDown() {
    if (PageMoveScriptFlag) MouseDown();
}
void OnButtonScript::OnPmMouseUp() {
    if (PageMoveScriptFlag) MouseUp();
}

void OnButtonScript::OnButton(OnButtonScript* button) {
    // The default target is the button's own node, so its own message comes back here; forwarding
    // that would never end.
    if (!button || button == this || !EnableOnButtonForwardingFlag) return;
    // Receivers get this button as the argument, but with the state of the one that was pressed.
    ButtonPressedFlag = button->ButtonPressedFlag;
    ButtonHeldFlag = button->ButtonHeldFlag;
    ButtonExitFlag = button->ButtonExitFlag;
    SlideButtonOnFlag = button->SlideButtonOnFlag;
    SendButtonMessage();
}

Routine OnButtonScript::HeldTimeCoR() {
    // Real time, so a changed game speed does not alter the hold time.
    const double start = Time::RealtimeSinceStartup();
    for (;;) {
        if (!ButtonPressedFlag) co_return;
        if (Time::RealtimeSinceStartup() - start <= ButtonHeldTime) {
            co_yield nullptr;
            continue;
        }
        if (IsLocked()) co_return;
        ButtonHeldFlag = true;
        SendButtonMessage();
        co_return;
    }
}

// ---- frame step and slide -----------------------------------------------------------------

void OnButtonScript::Update() {
    // The key calls the handlers directly and so works in page mode too.
    if (Key != KeyCode::NONE) {
        if (Input::GetKeyDown(Key))
            MouseDown();
        else if (Input::GetKeyUp(Key))
            MouseUp();
    }
    if (EnableSlideButtonFlag) UpdateSlide();
    // An exit in frame 100 releases in frame 102, unless the pointer returns or the release comes
    // first; both set the count back to -1.
    if (mOnMouseExitFrameCount >= 1 && mOnMouseExitFrameCount + 1 < Time::FrameCount()) MouseUp();
}

glm::vec3 OnButtonScript::PointerInButtonSpace() const {
    Camera* camera = Camera::Main();
    glm::vec3 p = camera ? camera->ScreenToWorldPoint(Input::MousePosition()) : Input::MousePosition();
    const glm::vec3 scale = GetNode().LossyScale();
    // A scale of zero would divide by zero, so such an axis stays in world units.
    if (scale.x > 0.0f) p.x /= scale.x;
    if (scale.y > 0.0f) p.y /= scale.y;
    return p;
}

void OnButtonScript::UpdateSlide() {
    Node& knob = GetNode();
    if (ButtonPressedFlag) {
        mSliderAtBeginPosFlag = false;
        const glm::vec3 moved = PointerInButtonSpace() - mMouseStart;
        // Projects the pointer's movement onto the slide way. With a way of (100, 0) and a
        // movement of (30, 40), along is 3000 / 10000 = 0.3 and the knob stands at (30, 0) from
        // its start. A movement of 120 along the way gives 1.2, which is held at the end and
        // switches the slide on.
        const float length2 = glm::dot(mSlideVector, mSlideVector);
        glm::vec3 projection(0.0f);
        if (length2 >= FLT_MIN) {
            const float along = glm::dot(moved, mSlideVector) / length2;
            if (along > 0.0f) projection = mSlideVector * along;  // backwards counts as nothing
        }
        if (glm::dot(projection, projection) >= length2) {
            SlideButtonOnFlag = true;
            knob.LocalPosition(mSlideBegin + mSlideVector);
        } else {
            SlideButtonOnFlag = false;
            knob.LocalPosition(mSlideBegin + projection);
        }
    } else if (!SlideButtonOnFlag && !mSliderAtBeginPosFlag) {
        // Released short of the end, the knob halves its distance each frame: from 80 it takes ten
        // frames to come below 0.1. A knob that reached the end stays there until
        // ResetSlideButton.
        const glm::vec3 position = mSlideBegin + (knob.LocalPosition() - mSlideBegin) * 0.5f;
        knob.LocalPosition(position);
        if (glm::length(position - mSlideBegin) < 0.1f) mSliderAtBeginPosFlag = true;
    }
}

void OnButtonScript::ResetSlideButton() {
    if (!EnableSlideButtonFlag) return;
    mSliderAtBeginPosFlag = true;
    SlideButtonOnFlag = false;
    GetNode().LocalPosition(mSlideBegin);
    // On an inactive node the task is left alone; OnEnable starts it when the node becomes active
    // again.
    if (GetNode().ActiveInHierarchy()) {
        StopTask("SlideEffectCoR");
        StartTask("SlideEffectCoR", [this] { return SlideEffectCoR(); });
    }
}

Routine OnButtonScript::SlideEffectCoR() {
    if (SlideEffectObject) SlideEffectObject->SetActive(false);
    co_yield nullptr;
    if (!SlideEffectObject) co_return;
    SlideEffectObject->SetActive(false);
    co_yield std::make_shared<WaitForSeconds>(1.0f);
    for (;;) {
        // The object is tested again after each wait because it may be gone by then. Its positions
        // are the knob's local ones, so it needs the same parent space.
        if (SlideEffectObject && EnableSlideButtonFlag && mSliderAtBeginPosFlag) {
            SlideEffectObject->LocalPosition(mSlideBegin);
            SlideEffectObject->SetActive(true);
            // Twenty-five steps of about 0.033 seconds cover the way in roughly 0.83 seconds.
            // Grabbing the knob clears mSliderAtBeginPosFlag and ends the run early.
            for (int i = 0; i < 25 && mSliderAtBeginPosFlag && SlideEffectObject; ++i) {
                SlideEffectObject->LocalPosition(SlideEffectObject->LocalPosition() + mSlideVector / 25.0f);
                co_yield std::make_shared<WaitForSeconds>(0.033333f);
            }
            if (SlideEffectObject) SlideEffectObject->SetActive(false);
            co_yield std::make_shared<WaitForSeconds>(2.0f);
            co_yield nullptr;
        } else {
            co_yield nullptr;
        }
    }
}

void OnButtonScript::OnApplicationPause(bool paused) {
    // Only the resume matters: it lifts the locks that were meant to last for the pause and puts a
    // slide knob back at its start.
    if (paused) return;
    if (msLockAllAsLongAsAppPausedFlag) {
        msLockAllFlag = false;
        msLockAllAsLongAsAppPausedFlag = false;
    }
    if (mLockAsLongAsAppPausedFlag) {
        mLockFlag = false;
        mLockAsLongAsAppPausedFlag = false;
    }
    ResetSlideButton();
}
