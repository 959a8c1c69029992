#pragma once
// An outside bet of the table layout (a dozen, a column, a half, even or odd, red or black):
// its highlight is one sprite whose region is named after the field's type ("FIELD_RED"),
// and it stands for the number fields it covers.
#include "table/AFieldScript.h"

class SpriteScript;

class MixedFieldScript : public AFieldScript {
public:
    static void Describe(FieldTable<MixedFieldScript>& f);

    Ref<SpriteScript> FieldSprite;  // the highlight

    void SubStart() override;
    void SetFieldType(FieldType type) override;
    void LightField(bool lightFlag) override;
    void LightFieldAndSubFields(bool lightFlag) override;
};
