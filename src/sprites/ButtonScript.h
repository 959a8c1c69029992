#pragma once
// The pressable button of the game's panels: an OnButtonScript (it sends "OnButton") with a
// picture state shown through a frame animation on the button's sprite. Frame 0 is off, 1 on,
// 2 disabled; flashing steps through the animation's range; a tip shows the on picture for
// TipTime seconds to confirm a press while the button stays logically off. Further sets of the
// three pictures are reached through the sprite's FrameOffset (the frameOffset arguments).
//
// While disabled the sprite keeps the disabled picture: on/off and flash requests change only
// the logical flags, and enabling shows the state they left (on, off; never flashing).
#include "ui/OnButtonScript.h"

class SpriteFrameAniScript;
class SpriteScript;
template <class T>
class FieldTable;

class ButtonScript : public OnButtonScript {
public:
    static void Describe(FieldTable<ButtonScript>& f);

    // The animation whose destination sprite shows the button.
    Ref<SpriteFrameAniScript> FrameAni;
    float TipTime = 0.2f;  // seconds a tip shows the on picture

    void Enable(bool enableFlag, int frameOffset);
    void Enable(bool enableFlag) { Enable(enableFlag, mMemFrameOffset); }
    void OnOff(bool onFlag, int frameOffset);
    void OnOff(bool onFlag) { OnOff(onFlag, mMemFrameOffset); }
    void Flash(float time, int frameOffset);
    void Flash(float time) { Flash(time, mMemFrameOffset); }
    // Flashes in the opposite phase: starts on the animation's end frame.
    void FlashInv(float time, int frameOffset);
    void FlashInv(float time) { FlashInv(time, mMemFrameOffset); }
    void Tip(int frameOffset);
    void Tip() { Tip(mMemFrameOffset); }
    // Ends a showing tip on the off picture.
    void StopTipCoR();

    bool IsTipActiveFlag() const { return mTipActiveFlag; }
    bool IsOnFlag() const { return mOnFlag; }
    bool IsFlashingFlag() const { return mFlashingFlag; }
    bool IsEnabledFlag() const { return mEnabledFlag; }

    void Awake() override;
    void OnDisable() override;

private:
    SpriteScript* Sprite() const;
    void SetFrameOffset(int frameOffset);
    void StartFlash(float time, int frameOffset, bool inverseFlag);
    void OnOffPrivate(bool onFlag);
    Routine TipCoR();

    bool mTipActiveFlag = false;
    bool mOnFlag = false;
    bool mFlashingFlag = false;
    bool mEnabledFlag = true;
    int mMemFrameOffset = 0;  // the sprite's picture set when the button was made
};
