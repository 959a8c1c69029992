/*
 * Binds a racetrack cell to one highlight sprite, which gives it its look, its collision area and
 * its position. SubStart derives the colour flags from the type, picks the animation through
 * HighlightOf and swaps the active collider to its sprite. Lighting then shows or hides that
 * sprite and shifts the digits' frames, while Position and Bound read the sprite's collider. Until
 * a sprite is chosen, the position is that of the cell's own node.
 */
#include "table/RbNumberFieldScript.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/physics/BoxCollider.h"
#include "sprites/SpriteDigitsScript.h"
#include "sprites/SpriteFrameAniScript.h"
#include "sprites/SpriteScript.h"
#include "table/FieldLights.h"

REGISTER_COMPONENT(RbNumberFieldScript, AFieldScript, &RbNumberFieldScript::Describe);

void RbNumberFieldScript::Describe(FieldTable<RbNumberFieldScript>& f) {
    using S = RbNumberFieldScript;
    f.Field("FieldTyp", &S::FieldTyp);
    f.Field("Number", &S::Number);
    f.Field("BlackField", &S::BlackField);
    f.Field("RedField", &S::RedField);
    f.Field("ZeroField", &S::ZeroField);
    f.Field("RedField3", &S::RedField3);
    f.Field("RedField5", &S::RedField5);
    f.Field("RedField12", &S::RedField12);
    f.Field("RedField23", &S::RedField23);
    f.Field("RedField30", &S::RedField30);
    f.Field("RedField32", &S::RedField32);
    f.Field("BlackField8", &S::BlackField8);
    f.Field("BlackField10", &S::BlackField10);
    f.Field("BlackField11", &S::BlackField11);
    f.Field("BlackField26", &S::BlackField26);
    f.Field("BlackField35", &S::BlackField35);
}

Ref<SpriteFrameAniScript> RbNumberFieldScript::HighlightOf(int number) const {
    switch (number) {
        case 3:
            return RedField3;
        case 5:
            return RedField5;
        case 8:
            return BlackField8;
        case 10:
            return BlackField10;
        case 11:
            return BlackField11;
        case 12:
            return RedField12;
        case 23:
            return RedField23;
        case 26:
            return BlackField26;
        case 30:
            return RedField30;
        case 32:
            return RedField32;
        case 35:
            return BlackField35;
        default:
            // Number 8 has already returned BlackField8, whatever the flags say; a number without
            // a case, such as 7, goes by them. They must therefore be set before the call.
            return mBlackFieldFlag ? BlackField : mRedFieldFlag ? RedField : ZeroField;
    }
}

namespace {
void UseCollider(SpriteScript& sprite, bool enabled) {
    if (auto* box = sprite.GetNode().GetComponent<BoxCollider>()) box->Enabled(enabled);
}
}  // namespace

void RbNumberFieldScript::SubStart() {
    mFieldType = FieldTyp;
    const char* name = Name(mFieldType);
    mBlackFieldFlag = name && name[0] == 'B';
    mRedFieldFlag = name && name[0] == 'R';
    mZeroFieldFlag = mFieldType == FieldType::FIELD_0;
    mAni = HighlightOf(static_cast<int>(mFieldType));
    SpriteScript* sprite = FieldLights::DestinationOf(mAni.Get());
    // On a repeated start the cell may get another highlight. The old one is hidden and its
    // collider switched off, so the cell does not keep two collision areas.
    if (mSprite && mSprite.Get() != sprite) {
        mSprite->Visible(false);
        UseCollider(*mSprite, false);
    }
    mSprite = Ref<SpriteScript>(sprite);
    if (sprite) {
        // Hidden through Visible and not by deactivating the node, because the same node carries
        // the collider, which must work while the cell is dark.
        sprite->Visible(false);
        UseCollider(*sprite, true);
    }
    mWidth = 0.0f;
    mHeight = 0.0f;
    if (Number) Number->DefaultValue = static_cast<int>(mFieldType);
}

bool RbNumberFieldScript::IsFlashing() const {
    return mAni && mAni->IsPlaying();
}

void RbNumberFieldScript::LightField(bool lightFlag) {
    if (mSprite) mSprite->Visible(lightFlag);
    // A digit drawn from frame 4 comes from frame 14 while lit; offset 0 brings it back.
    if (Number) Number->SetFrameOffset(lightFlag ? kLitDigitsFrameOffset : 0);
}

void RbNumberFieldScript::FlashField(bool flashFlag) {
    // Flashing leaves the digits' frame offset alone; only LightField changes it.
    if (!mAni) return;
    if (flashFlag)
        FieldLights::StartFlash(*mAni);
    else
        FieldLights::StopFlash(*mAni);
}

glm::vec3 RbNumberFieldScript::Position() const {
    const SpriteScript* sprite = mSprite.Get();
    if (!sprite) return GetNode().Position();
    const auto* box = sprite->GetNode().GetComponent<BoxCollider>();
    // The collider may sit off the sprite's origin: a sprite at x = 100 with a box centre of 5
    // gives 105. Without a collider the sprite's own position counts.
    return sprite->GetNode().Position() + (box ? box->Center() : glm::vec3(0.0f));
}

Rect RbNumberFieldScript::Bound() const {
    // Goes through Position, so the point follows the highlight's collider and not the cell's
    // node.
    const glm::vec3 p = Position();
    return Rect{p.x, p.y, 0.0f, 0.0f};
}
