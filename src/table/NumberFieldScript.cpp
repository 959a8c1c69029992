/*
 * Picks one of three colour animations for a number cell from its field type, then lights, flashes
 * or darkens it and fits the cell's size and box collider to its sprite. SubStart makes the choice
 * and stores it; the light and flash methods work on what it stored and do nothing while no
 * animation is set. SetFieldType runs SubStart again, so a cell can change its number after
 * creation. The winning chance is a separate running sum on its own badge.
 */
#include "table/NumberFieldScript.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/physics/BoxCollider.h"
#include "sprites/SpriteDigitsScript.h"
#include "sprites/SpriteFrameAniScript.h"
#include "sprites/SpriteScript.h"
#include "table/FieldLights.h"

REGISTER_COMPONENT(NumberFieldScript, AFieldScript, &NumberFieldScript::Describe);

void NumberFieldScript::Describe(FieldTable<NumberFieldScript>& f) {
    f.Field("Number", &NumberFieldScript::Number);
    f.Field("BlackField", &NumberFieldScript::BlackField);
    f.Field("RedField", &NumberFieldScript::RedField);
    f.Field("ZeroField", &NumberFieldScript::ZeroField);
    f.Field("WinningChance", &NumberFieldScript::WinningChance);
}

// The zero's highlight reaches beyond its area.
constexpr float kZeroHeightCut = 30.0f;

void NumberFieldScript::SetFieldType(FieldType type) {
    mFieldType = type;
    // A display that woke before it had its number (the generator types its copies after
    // making them) shows it now.
    if (Number) {
        Number->DefaultValue = static_cast<int>(type);
        Number->SetValue(Number->DefaultValue, false);
    }
    SubStart();
}

void NumberFieldScript::SubStart() {
    const char* name = Name(mFieldType);
    // The first letter of the type's name decides the colour. A name with another letter, or no
    // name at all, ends up with ZeroField below.
    mBlackFieldFlag = name && name[0] == 'B';
    mRedFieldFlag = name && name[0] == 'R';
    mZeroFieldFlag = mFieldType == FieldType::FIELD_0;
    mAni = mBlackFieldFlag ? BlackField : mRedFieldFlag ? RedField : ZeroField;
    mSprite = Ref<SpriteScript>(FieldLights::DestinationOf(mAni.Get()));
    // The chosen one is switched off too, so a cell starts dark and a retyped cell leaves no old
    // colour showing.
    for (const Ref<SpriteFrameAniScript>& ani : {BlackField, RedField, ZeroField})
        if (ani) ani->GetNode().SetActive(false);
    if (SpriteScript* sprite = mSprite.Get()) {
        mWidth = sprite->Width;
        // A zero highlight 100 high gives an area 70 high. Without a sprite the former size stays
        // and still goes to the collider.
        mHeight = sprite->Height - (mZeroFieldFlag ? kZeroHeightCut : 0.0f);
    }
    if (auto* box = GetNode().GetComponent<BoxCollider>()) box->Size({mWidth, mHeight, 1.0f});
}

bool NumberFieldScript::IsFlashing() const {
    return mAni && mAni->IsPlaying();
}

void NumberFieldScript::LightField(bool lightFlag) {
    if (!mAni || !mSprite) return;
    // Only an idle highlight has its frame set directly; a running flash is handed to StopFlashAt
    // with the wanted state.
    if (!mAni->IsPlaying()) {
        mSprite->FrameNr = FieldLights::kLitFrame;
        mSprite->GetNode().SetActive(lightFlag);
    } else {
        FieldLights::StopFlashAt(*mAni, lightFlag);
    }
}

void NumberFieldScript::FlashField(bool flashFlag) {
    if (!mAni) return;
    if (flashFlag) {
        // SubStart and LightField(false) leave this object inactive, so a flash would not be seen
        // without this.
        if (mSprite) mSprite->GetNode().SetActive(true);
        FieldLights::StartFlash(*mAni);
    } else {
        FieldLights::StopFlash(*mAni);
    }
}

void NumberFieldScript::ResetWinningChance() {
    if (WinningChance) WinningChance->Value(0);
}

void NumberFieldScript::AddWinningChance(int32_t winningChance) {
    // Adds to the value on display, so a new sum needs ResetWinningChance first.
    if (WinningChance) WinningChance->Value(WinningChance->Value() + winningChance);
}

void NumberFieldScript::ShowWinningChance(bool showFlag) {
    if (!WinningChance) return;
    if (Node* parent = WinningChance->GetNode().Parent()) parent->SetActive(showFlag);
}
