#pragma once
// A button: it takes the pointer messages ("OnMouseDown", "OnMouseUp", "OnMouseEnter",
// "OnMouseExit"; on scrollable pages the page mover's "OnPmMouseDown" and "OnPmMouseUp"),
// keeps its state flags and sends its button message (by default "OnButton") with itself as
// argument to its targets at a press, a long hold and the release. A slide button's knob is
// dragged along a fixed way instead; a key can act as the button; buttons lock one by one or
// all together; a button can pass on the messages of other buttons.
//
// What a receiver reads from the argument:
//   press:            ButtonPressedFlag
//   long hold:        ButtonPressedFlag, ButtonHeldFlag (once a press, after ButtonHeldTime)
//   release:          no flag
//   pointer left it:  ButtonExitFlag (the release that cancels)
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/input/Input.h"

class OnButtonScript : public Component {
public:
    // Targets of the button message; an empty list gets the button's own node at Start.
    std::vector<Ref<Node>> OnButtonObj;
    // The name receivers read (the game parses it as a button type).
    std::string ButtonName;
    std::string OnButtonFunction = "OnButton";
    // Free data for the receivers.
    Ref<Node> UserObject;
    // Above 0: seconds of real time after which a held press sends the long-hold message.
    float ButtonHeldTime = 0.0f;
    bool EnableSlideButtonFlag = false;
    // A hint that runs along the slide way while the knob rests.
    Ref<Node> SlideEffectObject;
    // The knob's end, in its parent's local coordinates.
    glm::vec3 SlideEnd{0.0f};
    bool EnableOnButtonForwardingFlag = false;
    bool ButtonPressedFlag = false;
    bool ButtonHeldFlag = false;
    bool ButtonExitFlag = false;
    // The global lock does not hold this button.
    bool IgnoreLockAllFlag = false;
    // The slide knob has reached its end.
    bool SlideButtonOnFlag = false;
    // Page mode: only the page mover's messages count.
    bool PageMoveScriptFlag = false;
    KeyCode Key = KeyCode::NONE;

    static void LockAll(bool lockFlag, bool lockAsLongAsAppPausedFlag);
    static bool IsLockedAll() { return msLockAllFlag; }
    void Lock(bool lockFlag, bool lockAsLongAsAppPausedFlag);
    // Locked by itself, the global lock aside.
    bool IsLockedSelf() const { return mLockFlag; }
    // Locked by itself, or by the global lock unless it ignores it.
    bool IsLocked() const { return mLockFlag || (msLockAllFlag && !IgnoreLockAllFlag); }

    // A press and its release at once, from code.
    void PressButton();
    void ResetSlideButton();

    // Message handlers.
    void OnMouseDown();
    void OnMouseUp();
    void OnMouseExit();
    void OnMouseEnter();
    void OnPmMouseDown();
    void OnPmMouseUp();
    void OnButton(OnButtonScript* button);
    const MessageMap& Messages() const override;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

    static bool msLockAllFlag;
    static bool msLockAllAsLongAsAppPausedFlag;

protected:
    void SendButtonMessage();

private:
    void MouseDown();
    void MouseUp();
    void MouseExit();
    void MouseEnter();
    // The pointer in world space by the main camera, divided by the node's world scale.
    glm::vec3 PointerInButtonSpace() const;
    void UpdateSlide();
    Routine HeldTimeCoR();
    Routine SlideEffectCoR();

    bool mLockFlag = false;
    bool mLockAsLongAsAppPausedFlag = false;
    glm::vec3 mSlideBegin{0.0f};   // the knob's local position at creation
    glm::vec3 mSlideVector{0.0f};  // SlideEnd - mSlideBegin
    glm::vec3 mMouseStart{0.0f};   // the pointer at the press
    int64_t mOnMouseExitFrameCount = -1;
    bool mSliderAtBeginPosFlag = true;
};
