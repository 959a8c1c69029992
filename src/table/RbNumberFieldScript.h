#pragma once
// A number of the racetrack. Its highlight sprite also carries its collision area; the
// ordinary cells share the red and black highlight shapes, the cells at the track's ends
// (and the zero) have shapes of their own. Lit, its digits show their lit frames (ten
// frames further on in the digit atlas). Its bound is a point, so a chip laid on it alone
// goes exactly onto its centre.
#include "table/AFieldScript.h"

class SpriteDigitsScript;
class SpriteFrameAniScript;
class SpriteScript;

class RbNumberFieldScript : public AFieldScript {
public:
    static void Describe(FieldTable<RbNumberFieldScript>& f);

    // How much further on the lit digits lie in the digit atlas.
    static constexpr int kLitDigitsFrameOffset = 10;

    FieldType FieldTyp = FieldType::FIELD_0;
    Ref<SpriteDigitsScript> Number;
    Ref<SpriteFrameAniScript> BlackField;
    Ref<SpriteFrameAniScript> RedField;
    Ref<SpriteFrameAniScript> ZeroField;
    // The cells whose shapes differ from the ordinary ones.
    Ref<SpriteFrameAniScript> RedField3, RedField5, RedField12, RedField23, RedField30, RedField32;
    Ref<SpriteFrameAniScript> BlackField8, BlackField10, BlackField11, BlackField26, BlackField35;

    bool mBlackFieldFlag = false;
    bool mRedFieldFlag = false;
    bool mZeroFieldFlag = false;
    Ref<SpriteScript> mSprite;  // the chosen highlight's sprite, with the collision area
    Ref<SpriteFrameAniScript> mAni;

    void SubAwake() override { mFieldType = FieldTyp; }
    void SubStart() override;
    bool IsSingleField() const override { return true; }
    bool IsFlashing() const override;
    void LightField(bool lightFlag) override;
    void LightFieldAndSubFields(bool lightFlag) override { LightField(lightFlag); }
    void FlashField(bool flashFlag) override;
    Rect Bound() const override;
    // The centre of the highlight's collision area.
    glm::vec3 Position() const override;

private:
    // The highlight of this number: its own shape or the ordinary one of its colour.
    Ref<SpriteFrameAniScript> HighlightOf(int number) const;
};
