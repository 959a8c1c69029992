/*
 * Shows a field's highlight as a sprite whose texture follows from the field's type, and fits the
 * collider box to that sprite. SubStart looks up the number fields the type covers, and lighting
 * the whole bet passes on to them.
 */
#include "table/MixedFieldScript.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/physics/BoxCollider.h"
#include "sprites/SpriteScript.h"

REGISTER_COMPONENT(MixedFieldScript, AFieldScript, &MixedFieldScript::Describe);

void MixedFieldScript::Describe(FieldTable<MixedFieldScript>& f) {
    f.Field("FieldSprite", &MixedFieldScript::FieldSprite);
}

void MixedFieldScript::SetFieldType(FieldType type) {
    mFieldType = type;
    SpriteScript* sprite = FieldSprite.Get();
    if (!sprite) return;
    if (const char* name = Name(type)) sprite->TextureName = name;
    sprite->Apply();
    // The box takes the sprite's size after Apply; chips find their fields by overlapping them, so
    // it decides where a chip counts as on this field.
    if (auto* box = GetNode().GetComponent<BoxCollider>()) box->Size({sprite->Width, sprite->Height, 1.0f});
}

// Needs the final type and the numbers already registered: a number missing now is stored as an
// empty reference, which lighting skips.
void MixedFieldScript::SubStart() {
    if (const SpriteScript* sprite = FieldSprite.Get()) {
        mWidth = sprite->Width;
        mHeight = sprite->Height;
    }
    // The number fields from the registry as they stand now; FIELD_RED and FIELD_BLACK by the
    // colour their names give.
    for (const int32_t n : NumbersOf(mFieldType))
        mSubFields.emplace_back(GetFieldByType(static_cast<FieldType>(n)));
}

void MixedFieldScript::LightField(bool lightFlag) {
    SpriteScript* sprite = FieldSprite.Get();
    if (!sprite) return;
    // Frame 0 is the lit frame; a flash may have left the sprite on another one.
    sprite->FrameNr = 0;
    sprite->GetNode().SetActive(lightFlag);
}

void MixedFieldScript::LightFieldAndSubFields(bool lightFlag) {
    LightField(lightFlag);
    for (const Ref<AFieldScript>& f : mSubFields)
        if (f) f->LightField(lightFlag);
}
