/*
 * Keeps a button's logical on, flashing and enabled state in step with the picture on its sprite.
 * On/off, flash and tip requests first set the frame offset and end a running tip, then go on to
 * their own change; the sprite and its animation are touched only while the button is enabled. A
 * tip is a named task that returns the picture to off after its wait.
 */
#include "sprites/ButtonScript.h"

#include <memory>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/EngineWaits.h"
#include "sprites/SpriteFrameAniScript.h"
#include "sprites/SpriteScript.h"

REGISTER_COMPONENT(ButtonScript, OnButtonScript, &ButtonScript::Describe);

void ButtonScript::Describe(FieldTable<ButtonScript>& f) {
    f.Field("FrameAni", &ButtonScript::FrameAni);
    f.Field("TipTime", &ButtonScript::TipTime);
}

namespace {
constexpr const char* kTipTask = "TipCoR";
constexpr int kOffFrame = 0;
constexpr int kOnFrame = 1;
constexpr int kDisabledFrame = 2;
}  // namespace

void ButtonScript::Awake() {
    OnButtonScript::Awake();
    if (const SpriteScript* sprite = Sprite()) mMemFrameOffset = sprite->FrameOffset;
}

void ButtonScript::OnDisable() {
    StopTipCoR();
}

SpriteScript* ButtonScript::Sprite() const {
    const SpriteFrameAniScript* ani = FrameAni.Get();
    if (!ani) return nullptr;
    if (SpriteScript* dest = ani->DestSpriteScript.Get()) return dest;
    return ani->GetNode().GetComponent<SpriteScript>();
}

void ButtonScript::SetFrameOffset(int frameOffset) {
    if (!mEnabledFlag) return;
    if (SpriteScript* sprite = Sprite()) sprite->FrameOffset = frameOffset;
}

// The order around mEnabledFlag matters, since SetFrameOffset and OnOffPrivate leave the sprite
// alone while it is false: it is set before OnOff when enabling and cleared after OnOff when
// disabling. Disabling also resets mOnFlag, so a button that was on comes back off unless OnOff or
// a flash sets the flag in between.
void ButtonScript::Enable(bool enableFlag, int frameOffset) {
    if (!FrameAni) return;
    if (enableFlag) {
        mEnabledFlag = true;
        OnOff(mOnFlag, frameOffset);
        return;
    }
    OnOff(false, frameOffset);
    if (SpriteScript* sprite = Sprite()) sprite->FrameNr = kDisabledFrame;
    mEnabledFlag = false;
}

void ButtonScript::OnOff(bool onFlag, int frameOffset) {
    SetFrameOffset(frameOffset);
    StopTipCoR();
    OnOffPrivate(onFlag);
}

void ButtonScript::Flash(float time, int frameOffset) {
    StartFlash(time, frameOffset, false);
}

void ButtonScript::FlashInv(float time, int frameOffset) {
    StartFlash(time, frameOffset, true);
}

void ButtonScript::StartFlash(float time, int frameOffset, bool inverseFlag) {
    SetFrameOffset(frameOffset);
    StopTipCoR();
    if (SpriteFrameAniScript* ani = FrameAni.Get(); ani && mEnabledFlag) {
        ani->TimePerFrame = time;
        ani->Stop();
        ani->Run(inverseFlag ? SpriteFrameAniScript::EnumStartFrame::SF_END
                             : SpriteFrameAniScript::EnumStartFrame::SF_BEGIN);
    }
    // Set even while disabled, so a later Enable(true) shows the on picture, without flashing.
    mOnFlag = true;
    mFlashingFlag = true;
}

void ButtonScript::Tip(int frameOffset) {
    SetFrameOffset(frameOffset);
    StopTipCoR();
    StartTask(kTipTask, [this] { return TipCoR(); });
}

void ButtonScript::StopTipCoR() {
    if (!mTipActiveFlag) return;
    StopTask(kTipTask);
    OnOffPrivate(false);
    mTipActiveFlag = false;
}

void ButtonScript::OnOffPrivate(bool onFlag) {
    if (SpriteFrameAniScript* ani = FrameAni.Get(); ani && mEnabledFlag) {
        ani->Stop(SpriteFrameAniScript::EnumStartFrame::SF_BEGIN);
        if (SpriteScript* sprite = Sprite()) sprite->FrameNr = onFlag ? kOnFrame : kOffFrame;
    }
    mFlashingFlag = false;
    mOnFlag = onFlag;
}

Routine ButtonScript::TipCoR() {
    mTipActiveFlag = true;
    OnOffPrivate(true);
    // OnOffPrivate(true) has just set this; clearing it makes IsOnFlag read false while the on
    // picture shows. A button that was on before the tip ends off.
    mOnFlag = false;
    co_yield std::make_shared<WaitForSeconds>(TipTime);
    OnOffPrivate(false);
    mTipActiveFlag = false;
}
