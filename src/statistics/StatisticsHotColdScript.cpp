/*
 * Shows one number with its count and picks the frame of the field behind it by the number's
 * colour; a part that is not linked is skipped.
 */
#include "statistics/StatisticsHotColdScript.h"

#include "platform/core/ComponentRegistry.h"
#include "sprites/SpriteDigitsScript.h"
#include "sprites/SpriteScript.h"
#include "table/AFieldScript.h"

REGISTER_COMPONENT(StatisticsHotColdScript, Component, &StatisticsHotColdScript::Describe);

void StatisticsHotColdScript::Describe(FieldTable<StatisticsHotColdScript>& f) {
    f.Field("FieldColor", &StatisticsHotColdScript::FieldColor);
    f.Field("Number", &StatisticsHotColdScript::Number);
    f.Field("Rate", &StatisticsHotColdScript::Rate);
}

void StatisticsHotColdScript::Init(int number, int rate) {
    if (SpriteScript* field = FieldColor.Get()) {
        // The colour by the first letter of the number's name, as the table tells it.
        const char* name = AFieldScript::Name(static_cast<AFieldScript::FieldType>(number));
        // Zero is tested first because its name, FIELD_0, starts with neither colour letter and
        // would end on the black frame; 12, named RFIELD_12, gets the red one.
        field->FrameNr = number == 0 ? kFrameZero : (name && name[0] == 'R') ? kFrameRed : kFrameBlack;
        field->Apply();
    }
    if (SpriteDigitsScript* digits = Number.Get()) digits->Value(number);
    if (SpriteDigitsScript* digits = Rate.Get()) digits->Value(rate);
}
