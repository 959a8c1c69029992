#pragma once
// A number of the table layout: its digits, one highlight of its colour (lit, flashing, dark)
// and the winning chance it would pay, shown on a small badge.
//
// The highlight is one of three frame animations (BlackField, RedField, ZeroField), each on a
// child object of its own with its destination sprite: frame 0 lit, frame 1 dark (the flash
// steps between the two), frame 2 where a stopped flash rests. The field's area is the
// highlight's size (the zero's 30 units lower) and its box collider follows it.
#include "table/AFieldScript.h"

class SpriteDigitsScript;
class SpriteFrameAniScript;
class SpriteScript;

class NumberFieldScript : public AFieldScript {
public:
    static void Describe(FieldTable<NumberFieldScript>& f);

    Ref<SpriteDigitsScript> Number;
    Ref<SpriteFrameAniScript> BlackField;
    Ref<SpriteFrameAniScript> RedField;
    Ref<SpriteFrameAniScript> ZeroField;
    // Its parent object is shown and hidden as a whole.
    Ref<SpriteDigitsScript> WinningChance;

    bool mBlackFieldFlag = false;
    bool mRedFieldFlag = false;
    bool mZeroFieldFlag = false;
    Ref<SpriteScript> mSprite;       // the chosen highlight's sprite
    Ref<SpriteFrameAniScript> mAni;  // the chosen highlight

    void SubStart() override;
    bool IsFlashing() const override;
    void SetFieldType(FieldType type) override;
    void LightField(bool lightFlag) override;
    void LightFieldAndSubFields(bool lightFlag) override { LightField(lightFlag); }
    void FlashField(bool flashFlag) override;
    void ResetWinningChance() override;
    void AddWinningChance(int32_t winningChance) override;
    void ShowWinningChance(bool showFlag) override;
};
