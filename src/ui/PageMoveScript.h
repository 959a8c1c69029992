#pragma once
// The page mover: the user drags a page object with the pointer along x, y or both, within
// limits. Dragging beyond a limit is resisted (rubber band); after the release the page glides on
// with the pointer's velocity and slows down, and bounces back on a damped spring where it meets a
// limit. In flip mode the page snaps page by page, a fling moving at most FlipMaxPages pages. A
// short tap or a long hold is passed on to the object under the pointer behind the page (a button
// in page mode takes "OnPmMouseDown", "OnPmMouseUp" and "OnPmMouseHold").
//
// The component sits on an object with a box collider that catches "OnMouseDown", "OnMouseUp"
// and "OnMouseExit". The glide and the springs are made by a TransformAnimationScript on the same
// object (added if missing), which reports every step back with "OnTransformAni". The grab task
// and the pointer-velocity sampler run on the mover's own scheduler, advanced once a frame.
//
// Pointer positions are screen pixels; page positions are local positions of PageObj. Times of
// the gesture are real time.
#include <memory>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "scheduler/CoroutineScheduler.h"

class BoxCollider;
class Camera;
class TransformAnimationScript;

class PageMoveScript : public Component {
public:
    bool UseXFlag = true;
    bool UseYFlag = true;
    bool XFlipMode = false;
    bool YFlipMode = false;
    // Range of the page's local position, relative to the current page's position.
    glm::vec2 MinPos{0.0f};
    glm::vec2 MaxPos{0.0f};
    glm::vec2 Pages{0.0f};  // pages per axis (flip mode)
    // Above 0: pointer distances are scaled by ScreenHeight / the actual screen height.
    int32_t ScreenHeight = 0;
    glm::vec2 PageSize{0.0f};
    glm::vec2 CurrentPage{0.0f};  // changed by flipping
    // While one axis is dragged the followed pointer moves 1/Inertia of the way each frame.
    glm::vec2 Inertia{1.0f, 1.0f};
    glm::vec2 MaxPageScrollVel{3000.0f, 3000.0f};
    glm::vec2 PageScrollAcc{-300.0f, -300.0f};  // of the glide; negative brakes
    // Share of the pointer movement that moves the page beyond a limit.
    glm::vec2 DragOverEndPositionConstant{0.3f, 0.3f};
    glm::vec2 SpringConstant{100.0f, 100.0f};  // stiffness after gliding into a limit
    glm::vec2 SpringDuration{1.0f, 1.0f};
    glm::vec2 SpringFreq{2.0f, 2.0f};
    glm::vec2 SpringMinAmp{0.25f, 0.25f};
    glm::vec2 SpringLimitAmp{300.0f, 300.0f};
    glm::vec2 FlipMaxPages{1.0f, 1.0f};
    bool InvXPageCountFlag = false;
    bool InvYPageCountFlag = false;
    // Place the page at CurrentPage at creation.
    bool SetCurXPagePosFlag = false;
    bool SetCurYPagePosFlag = false;
    Ref<Node> PageObj;                    // the object that moves; the own object when empty
    Ref<Camera> CameraObj;                // for rays and axis directions; the main camera when empty
    bool AllowSubColliderFlag = false;    // pass taps and holds on to what lies behind the page
    bool SendOnPmMouseEventFlag = false;  // ... as the page mover's own messages
    bool EnableHoldButtonFlag = true;
    bool EnableUpButtonFlag = true;
    float HoldButtonTime = 0.2f;   // seconds without moving until a press is a hold
    float MaxUpButtonTime = 0.2f;  // the longest press that is still a tap

    void SetMinPosX(float minPosX, bool forceStopFlag);
    void SetMinPosY(float minPosY, bool forceStopFlag);
    void SetMaxPosX(float maxPosX, bool forceStopFlag);
    void SetMaxPosY(float maxPosY, bool forceStopFlag);
    bool EnabledFlag() const { return mEnabledFlag; }
    void EnabledFlag(bool enabledFlag);
    // Ends the glide or spring where it is and re-bases the drag on the pointer.
    void ForceStopAll();
    // A press and an immediate release: the page comes to rest, or springs back into its limits.
    void StopAll();
    void SetCurrentPagePosition(bool xFlag, bool yFlag);
    void SetCurrentPagePosition(const glm::vec2& pagePos, bool xFlag, bool yFlag);

    float VelocityX() const;
    float VelocityY() const;
    bool IsMouseButtonDownFlag() const { return mMouseDownFlag; }
    int32_t PagesToFlip() const { return mPageCounter; }
    bool XcurEnabledFlag() const { return !UseYFlag || (mUseXFlag && !mUseYFlag && mPageMovedFlag); }
    bool YcurEnabledFlag() const { return !UseXFlag || (mUseYFlag && !mUseXFlag && mPageMovedFlag); }
    // Each answers its flag and clears it.
    bool HoldButtonFlag();
    bool UpButtonFlag();
    glm::vec2 CurrentPosition() const;

    // Message handlers.
    void OnMouseDown();
    void OnMouseUp();
    void OnMouseExit() { OnMouseUp(); }
    void OnTransformAni(TransformAnimationScript* ani);
    const MessageMap& Messages() const override;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    static constexpr float mEndPosHysterese = 0.00001f;

    Node& Page() const;
    Camera* Cam() const;
    bool FlipMode(int axis) const { return axis == 0 ? XFlipMode : YFlipMode; }
    bool Inverted(int axis) const { return axis == 0 ? InvXPageCountFlag : InvYPageCountFlag; }
    bool Used(int axis) const { return axis == 0 ? mUseXFlag : mUseYFlag; }
    float CameraCos(int axis) const;
    float MoveFactor() const;
    glm::vec3 GetMouseVelocity() const;
    // Answers whether the end of the page range was met.
    bool Flip(bool xFlag, bool yFlag, const glm::vec3& position);
    void SetPosition(glm::vec3 position, const glm::vec3& velocity, bool initFlag, bool newStartPositionFlag);
    void UpdateCollider();
    void SendMouseDownUpMessage(bool holdFlag);
    void SetMinMax(int axis, bool maxFlag, float value, bool forceStopFlag);
    Routine OnMouseDownCoR();
    Routine MouseVelocityCoR();

    std::shared_ptr<CoroutineScheduler> mCors;
    std::shared_ptr<CoroutineProperties> mOnMouseDownCorp;  // the grab task
    Ref<BoxCollider> mBoxCollider;
    Ref<TransformAnimationScript> mTransAni;
    bool mMouseDownFlag = false;             // the page is grabbed
    bool mMouseDownRightNowFlag = false;     // the pointer is down on the page
    glm::vec3 mMouseStartPosRightNow{0.0f};  // pointer at touch-down
    glm::vec3 mMouseStartPos{0.0f};          // pointer at the start of the drag
    glm::vec3 mStartPos{0.0f};               // page at the start of the drag
    glm::vec3 mOriginColliderPos{0.0f};      // the collider's centre in the parent's space
    glm::vec3 mLastMousePos{0.0f};           // the followed pointer
    glm::vec3 mLastVelMousePos0{0.0f};       // newest pointer sample
    double mLastVelMousePosTime0 = 0.0;
    glm::vec3 mLastVelMousePos1{0.0f};  // the one before
    double mLastVelMousePosTime1 = 0.0;
    double mLastTouchTime = 0.0;  // real time of the grab
    double mTouchDownTime = 0.0;  // real time of the touch-down
    bool mUseXFlag = true;        // axes of the current gesture
    bool mUseYFlag = true;
    bool mLastUseXFlag = true;  // of the previous gesture
    bool mLastUseYFlag = true;
    bool mMousePosInLimitAreaFlag = false;  // dragged beyond a limit
    bool mPageMovedFlag = false;            // the drag has started
    int32_t mPageCounter = 0;               // pages still to flip
    bool mPageCountUpFlag = false;          // the last flip or limit was on the upper side
    bool mFlipMovingFlag = false;           // a fling is flipping pages
    bool mUpDownMessageSentFlag = false;
    glm::vec2 mMemCurrentPage{0.0f};  // CurrentPage at the grab
    glm::vec2 mPagePos{0.0f};         // the current page's position; the limits are relative to it
    bool mHoldButtonSetFlag = false;
    bool mHoldButtonFlag = false;
    bool mUpButtonFlag = false;
    bool mEnabledFlag = true;
    float mMouseMoveFactor = 1.0f;
    bool mInitializedFlag = false;
};
