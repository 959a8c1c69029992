/*
 * Turns one percentage into the width of its bar sprite and hands the same number to its digits.
 */
#include "statistics/StatisticsBarScript.h"

#include <algorithm>

#include "platform/core/ComponentRegistry.h"
#include "sprites/SpriteDigitsScript.h"
#include "sprites/SpriteScript.h"

REGISTER_COMPONENT(StatisticsBarScript, Component, &StatisticsBarScript::Describe);

void StatisticsBarScript::Describe(FieldTable<StatisticsBarScript>& f) {
    f.Field("Digits", &StatisticsBarScript::Digits);
    f.Field("BarSprite", &StatisticsBarScript::BarSprite);
}

void StatisticsBarScript::Init(int value) {
    if (SpriteScript* bar = BarSprite.Get()) {
        // At 0.95 units a percent, 40 becomes 38 wide; Apply comes after the width is set.
        bar->Width = static_cast<float>(std::max(value, 0)) * kUnitsPerPercent;
        bar->Apply();
    }
    if (SpriteDigitsScript* digits = Digits.Get()) digits->Value(value);
}
